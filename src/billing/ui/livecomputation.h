#pragma once

#include "billing/computedfigure.h"

#include <QList>
#include <QObject>
#include <functional>

class QLineEdit;

// The live computations of the billing windows: whenever one of the triggering fields changes, the target gets the
// figure of the two operands' texts; where there is none (an empty operand, a text that is no number, a result out
// of range) the target stays as it was, without a word.
using LiveFigure = std::function<std::optional<QString>(const QString &first, const QString &second)>;
void computeOnChange(const QList<QLineEdit *> &triggers, QLineEdit *first, QLineEdit *second, const LiveFigure &figure,
                     QLineEdit *target);
// The product or difference of the operands (computedFigure).
void computeOnChange(const QList<QLineEdit *> &triggers, QLineEdit *first, QLineEdit *second, Operation operation,
                     QLineEdit *target);

// A computed figure that is never stale: whenever a triggering field changes, the target shows the figure of the
// operands' texts now; it stays as it is only while an operand is empty or no number. A figure that cannot be kept
// empties the target, and the reason stays readable (notKept()) until the next computation gives a figure. A
// computation may follow another whose target it reads: when that one cannot be kept, neither can this one.
class LiveComputation : public QObject
{
    Q_OBJECT
public:
    using Figure = std::function<ComputedFigure(const QString &first, const QString &second)>;

    LiveComputation(const QList<QLineEdit *> &triggers, QLineEdit *first, QLineEdit *second, Figure figure,
                    QLineEdit *target, LiveComputation *upstream = nullptr);

    // Why the target holds no figure; empty when it holds what was computed or typed.
    QString notKept() const;
    QLineEdit *target() const { return m_target; }

signals:
    void notKeptChanged();

private:
    void compute();
    void upstreamChanged();
    void setNotKept(const QString &message);

    QLineEdit *m_first;
    QLineEdit *m_second;
    QLineEdit *m_target;
    Figure m_figure;
    LiveComputation *m_upstream;
    QString m_notKept;
};

// The first reason among the computations, or nothing.
QString firstNotKept(const QList<const LiveComputation *> &computations);
