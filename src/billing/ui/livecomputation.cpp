/*
 * Wires target boxes to recompute whenever a triggering box changes, in two forms. computeOnChange
 * writes a figure or leaves the target alone. LiveComputation also empties its target when a
 * figure cannot be kept and remembers why. LiveComputations can form a chain through upstream: a
 * reason held upstream is passed down by the notKeptChanged signal and shows in every notKept()
 * below it.
 */
#include "billing/ui/livecomputation.h"

#include <QLineEdit>

void computeOnChange(const QList<QLineEdit *> &triggers, QLineEdit *first, QLineEdit *second, const LiveFigure &figure,
                     QLineEdit *target)
{
    // The lambda captures the box pointers and the figure; connecting it with target as its
    // context ends the connection once the target is destroyed.
    const auto compute = [first, second, figure, target] {
        if (const std::optional<QString> result = figure(first->text(), second->text()))
            target->setText(*result);
    };
    for (QLineEdit *trigger : triggers)
        QObject::connect(trigger, &QLineEdit::textChanged, target, compute);
}

void computeOnChange(const QList<QLineEdit *> &triggers, QLineEdit *first, QLineEdit *second, Operation operation,
                     QLineEdit *target)
{
    // Turns the operation into a LiveFigure through computedFigure.
    computeOnChange(
        triggers, first, second,
        [operation](const QString &a, const QString &b) { return computedFigure(a, b, operation); }, target);
}

LiveComputation::LiveComputation(const QList<QLineEdit *> &triggers, QLineEdit *first, QLineEdit *second, Figure figure,
                                 QLineEdit *target, LiveComputation *upstream)
    : QObject(target), m_first(first), m_second(second), m_target(target), m_figure(std::move(figure)),
      m_upstream(upstream)
{
    for (QLineEdit *trigger : triggers)
        connect(trigger, &QLineEdit::textChanged, this, &LiveComputation::compute);
    if (m_upstream)
        connect(m_upstream, &LiveComputation::notKeptChanged, this, &LiveComputation::upstreamChanged);
}

QString LiveComputation::notKept() const
{
    // A reason held upstream wins, recursively along the chain, over this one's own reason.
    if (m_upstream && !m_upstream->notKept().isEmpty())
        return m_upstream->notKept();
    return m_notKept;
}

void LiveComputation::compute()
{
    const ComputedFigure figure = m_figure(m_first->text(), m_second->text());
    switch (figure.kind) {
    case ComputedFigure::Kind::None:
        // No figure: the target keeps its text and any earlier reason is dropped.
        return setNotKept(QString());
    case ComputedFigure::Kind::Figure:
        m_target->setText(figure.text);
        return setNotKept(QString());
    case ComputedFigure::Kind::NotKept:
        // The target is emptied before the signal, so listeners already see it empty.
        m_target->clear();
        return setNotKept(figure.message);
    }
}

// The figure this one reads could not be kept: this one is emptied with it. When that one is kept again this one
// waits for its own triggers.
void LiveComputation::upstreamChanged()
{
    if (!m_upstream->notKept().isEmpty())
        m_target->clear();
    // Emitted every time, because notKept() here reads the upstream reason, and computations
    // further down must hear of it too.
    emit notKeptChanged();
}

void LiveComputation::setNotKept(const QString &message)
{
    // An unchanged reason sends no signal, so repeated keystrokes do not flood the chain.
    if (message == m_notKept)
        return;
    m_notKept = message;
    emit notKeptChanged();
}

QString firstNotKept(const QList<const LiveComputation *> &computations)
{
    // The order of the list decides which reason is returned when several are held.
    for (const LiveComputation *computation : computations) {
        if (!computation->notKept().isEmpty())
            return computation->notKept();
    }
    return QString();
}
