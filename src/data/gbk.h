#pragma once

class QTextCodec;

// The GBK code page of older installations and of spreadsheets written on Chinese Windows (GB18030, its
// superset, where a build lacks GBK). Nothing when neither is available.
QTextCodec *gbkCodec();
