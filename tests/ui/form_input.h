#pragma once
// A text typed into a field as a person gives it: keys for plain ASCII, an input method's commit
// for anything else.
#include "ui/tap.h"
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>

// Replaces the field's text as typed: ASCII key by key (each key is an edit), other text committed
// at once, as an input method does.
inline void typeInField(QLineEdit* f, const QString& text)
{
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(tap(f));
    f->selectAll();
    QTest::keyClick(f, Qt::Key_Backspace);
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii) {
        QTest::keyClicks(f, text);
        return;
    }
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(f, &commit);
}
