#pragma once
// The labelled input of the till's forms: an optional label line (a red "*" when required)
// above a tinted, borderless, rounded box with a clear mark at its right end. The text belongs
// to the caller's line edit model: read it with text(), change the look with setError().
#include <QColor>
#include <QFont>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

struct PublicTextFieldOptions {
    std::optional<QColor> backgroundColor;
    bool error = false;
    bool isShowClear = true;
    std::optional<int> maxLength;
    int maxLines = 1;
    bool obscureText = false;
    std::function<void()> onClick;
    bool readOnly = false;
    bool request = false;
    QWidget* suffix = nullptr;
    std::optional<QFont> textStyle;
    // "number", "phone", "text" ...: a hint for on-screen keyboards only.
    QString textType;
};

class PublicTextField : public QWidget {
    Q_OBJECT
public:
    using Options = PublicTextFieldOptions;
    PublicTextField(const QString& label, const QString& hintText, Options options = {}, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& t);
    void clear() { setText(QString()); }
    void setError(bool error);
    // The box's fill (the active one of two keypad fields is tinted).
    void setBackgroundColor(const QColor& c);
    bool error() const { return m_opt.error; }
    QColor boxColor() const;
    // The keyboard kind in use: the given one, else "text" or "multiline".
    QString keyboardType() const;
    QLineEdit* lineEdit() const { return m_line; }
    QPlainTextEdit* textEdit() const { return m_multi; }
    QLabel* labelWidget() const { return m_label; }
    QToolButton* clearButton() const { return m_clear; }

Q_SIGNALS:
    void textChanged(const QString& text);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    // A tap on the field's label or frame acts as a tap on its text.
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void applyBox();
    Options m_opt;
    QWidget* m_box;
    QLabel* m_label = nullptr;
    QLineEdit* m_line = nullptr;
    QPlainTextEdit* m_multi = nullptr;
    QToolButton* m_clear = nullptr;
};
