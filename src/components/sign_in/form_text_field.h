#pragma once
// A form input of the sign-in and sign-up screens: an optional icon, the hint inside, an
// optional widget at the end (a clear mark, an eye, a code button), a rule under it, and the
// field's message below the rule (red, shown only while it fails). The caller checks the text.
#include <QWidget>

class QLabel;
class QLineEdit;
class QHBoxLayout;

class FormTextField : public QWidget {
    Q_OBJECT
public:
    struct Options {
        unsigned icon = 0;       // glyph before the text; 0: none
        int maxLength = 0;       // 0: no limit
        bool obscure = false;
        bool clearButton = false;
        QWidget* suffix = nullptr;
        double fontSize = 30;    // design units
        QString fontFamily;      // empty: the theme's
    };
    FormTextField(const QString& hint, Options options, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& t);
    void setObscure(bool obscure);
    // An empty text hides the message.
    void setErrorText(const QString& message);
    QString errorText() const;
    QLineEdit* lineEdit() const { return m_edit; }
    QLabel* errorLabel() const { return m_error; }

Q_SIGNALS:
    void textEdited(const QString& text);
    void returnPressed();

protected:
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QLineEdit* m_edit;
    QLabel* m_error;
    QWidget* m_row;
};
