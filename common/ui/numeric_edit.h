#pragma once
// A one-line numeric edit with a fixed number of decimals and a range. When the field is left holding a value
// that is not a number or lies outside the range, it beeps, shows "Invalid <NAME> entry!" (or the text set with
// setInvalidText) and the allowed range in an error box and takes the focus back. Dialogs call Validate() before
// accepting, so a value typed just before pressing OK is checked as well.

#include <QLineEdit>

namespace common_ui {

class NumericEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit NumericEdit(QWidget* parent = nullptr);
    // An edit named `objectName` with `decimals` decimals over minimum .. maximum.
    NumericEdit(QWidget* parent, const char* objectName, int decimals, double minimum, double maximum);

    void setDecimals(int decimals);
    int decimals() const { return decimals_; }
    void setRange(double minimum, double maximum);
    double minimum() const { return min_; }
    double maximum() const { return max_; }
    // NAME of "Invalid <NAME> entry!".
    void setEntryName(const QString& name);
    // A whole message instead of "Invalid <NAME> entry!".
    void setInvalidText(const QString& text);
    QString invalidText() const;
    // What the error box says: the invalid-entry text and the allowed range ("Enter a value from 1 to 10000.")
    // unless the text states it already.
    QString invalidMessage() const;

    void setValue(double value);
    // The value as typed (not range-checked); 0 when the text is not a number.
    double value() const;
    // The text is a number inside the range.
    bool isValid() const;
    // Shows the invalid-entry message and takes the focus back when the value is invalid; returns isValid().
    bool Validate();

signals:
    void invalidEntry();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    int decimals_ = 0;
    double min_ = 0, max_ = 0;
    QString name_;
    QString invalidText_;
    bool reporting_ = false;
};

}  // namespace common_ui
