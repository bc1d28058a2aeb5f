/*
 * Keeps one colour and mirrors it in a swatch and a caption. The constructor, outside callers and
 * the double-click handler go through setColor, so the stored colour and both labels change
 * together.
 */
#include "client/system/colorfield.h"

#include <QColorDialog>
#include <QHBoxLayout>
#include <QLabel>

using namespace Qt::Literals::StringLiterals;

ColorField::ColorField(QWidget *parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setToolTip(u"双击选择颜色"_s);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    m_swatch = new QLabel(this);
    m_swatch->setFixedSize(36, 16);
    m_name = new QLabel(this);
    layout->addWidget(m_swatch);
    layout->addWidget(m_name, 1);
    // Comes last because setColor writes to both labels.
    setColor(QColor());
}

void ColorField::setColor(const QColor &color)
{
    m_color = color;
    if (color.isValid()) {
        m_swatch->setStyleSheet(u"background-color: %1; border: 1px solid #808080;"_s.arg(color.name()));
        m_name->setText(color.name().toUpper());
    } else {
        m_swatch->setStyleSheet(u"border: 1px dashed #808080;"_s);
        m_name->setText(u"无"_s);
    }
}

void ColorField::mouseDoubleClickEvent(QMouseEvent *event)
{
    QFrame::mouseDoubleClickEvent(event);
    const QColor chosen = QColorDialog::getColor(m_color.isValid() ? m_color : QColor(Qt::white), this, u"颜色"_s);
    // Cancelling the chooser returns an invalid colour; the old one then stays, so a double-click
    // cannot set "no colour".
    if (chosen.isValid())
        setColor(chosen);
}
