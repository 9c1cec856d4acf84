#pragma once
// A one-line label that cuts its text with an ellipsis at whatever width its layout gives it,
// and shows it whole again when it grows; fullText() is what it would show with room enough.
#include <QLabel>

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QString full = QString(), QWidget* parent = nullptr);
    QString fullText() const { return m_full; }
    void setFullText(const QString& full);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void fit();
    QString m_full;
};
