#include "common/ui/numeric_edit.h"

#include "common/numbers.h"
#include "common/ui/prompt.h"

#include <QFocusEvent>
#include <cmath>
#include <QTimer>

namespace common_ui {

NumericEdit::NumericEdit(QWidget* parent) : QLineEdit(parent) { setAlignment(Qt::AlignRight | Qt::AlignVCenter); }

NumericEdit::NumericEdit(QWidget* parent, const char* objectName, int decimals, double minimum, double maximum)
    : NumericEdit(parent) {
    setObjectName(QString::fromLatin1(objectName));
    setDecimals(decimals);
    setRange(minimum, maximum);
}

void NumericEdit::setDecimals(int decimals) { decimals_ = decimals < 0 ? 0 : decimals; }

void NumericEdit::setRange(double minimum, double maximum) {
    min_ = minimum;
    max_ = maximum;
}

void NumericEdit::setEntryName(const QString& name) { name_ = name; }
void NumericEdit::setInvalidText(const QString& text) { invalidText_ = text; }

QString NumericEdit::invalidText() const {
    if (!invalidText_.isEmpty()) return invalidText_;
    return QStringLiteral("Invalid %1 entry!").arg(name_);
}

QString NumericEdit::invalidMessage() const {
    const QString lo = QString::fromStdString(common::FormatFixed(min_, decimals_));
    const QString hi = QString::fromStdString(common::FormatFixed(max_, decimals_));
    const QString text = invalidText();
    // A message that states the range (or speaks of it in its own words) is kept as it is.
    auto states = [&](double v, const QString& shown) {
        return text.contains(shown) || text.contains(QString::number(v, 'g', 12));
    };
    if ((states(min_, lo) && states(max_, hi)) || text.contains(QStringLiteral("range"), Qt::CaseInsensitive))
        return text;
    return text + QStringLiteral("\nEnter a value from %1 to %2.").arg(lo, hi);
}

void NumericEdit::setValue(double value) { setText(QString::fromStdString(common::FormatFixed(value, decimals_))); }

double NumericEdit::value() const {
    auto v = common::ParseDouble(text().toStdString());
    return v ? *v : 0.0;
}

bool NumericEdit::isValid() const {
    auto v = common::ParseDouble(text().toStdString());
    if (!v) return false;
    // Compare the value as shown with the stated number of decimals.
    const double shown = *v;
    const double tolerance = 0.5 * std::pow(10.0, -decimals_ - 3);
    return shown >= min_ - tolerance && shown <= max_ + tolerance;
}

bool NumericEdit::Validate() {
    if (isValid()) return true;
    if (reporting_) return false;
    reporting_ = true;
    Prompts().Beep();
    Prompts().Message(window(), Icon::Error, invalidMessage(), Ok);
    emit invalidEntry();
    reporting_ = false;
    setFocus(Qt::OtherFocusReason);
    selectAll();
    return false;
}

void NumericEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Focus moving to a message box of our own (or the window going inactive) is not leaving the field.
    if (reporting_ || event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) {
        return;
    }
    if (!isEnabled() || !isVisible()) return;
    // Report after the focus change has finished, so the focus can be taken back reliably.
    QTimer::singleShot(0, this, [this] {
        if (isVisible() && isEnabled() && !hasFocus()) Validate();
    });
}

}  // namespace common_ui
