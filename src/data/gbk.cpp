/*
 * Finds the GBK codec once, falls back to GB18030, and caches that result.
 */
#include "data/gbk.h"

#include <QTextCodec>

QTextCodec *gbkCodec()
{
    static QTextCodec *const codec = [] {
        QTextCodec *found = QTextCodec::codecForName("GBK");
        return found ? found : QTextCodec::codecForName("GB18030");
    }();
    return codec;
}
