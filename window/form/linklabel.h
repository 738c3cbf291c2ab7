#pragma once

#include <QLabel>

namespace vantorel {

// A label that is a link: a click (the left button pressed and released on
// it) emits clicked(), and so do Return, Enter and Space once Tab has
// brought the focus to it, which a focus frame shows. Screen readers find it
// as a link they can press (TAccessibleLink).
class TLinkLabel : public QLabel
{
    Q_OBJECT

public:
    explicit TLinkLabel(QWidget *parent = nullptr);

public slots:
    void click();

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_pressed = false;
};

} // namespace vantorel
