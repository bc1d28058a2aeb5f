#pragma once

#include <QColor>
#include <QFrame>

class QLabel;

// A colour shown as a swatch with its name; double-clicking opens the colour chooser
// preset to it. An invalid colour means "no colour".
class ColorField : public QFrame
{
    Q_OBJECT
public:
    explicit ColorField(QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QColor m_color;
    QLabel *m_swatch = nullptr;
    QLabel *m_name = nullptr;
};
