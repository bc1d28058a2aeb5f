/*
 * Builds a scrolling column of collapsible groups, where a click on an item button comes out as
 * itemClicked with that item's key. The owner calls addGroup first and hands the index it returns
 * to addItem and the group methods. Groups are only appended, so an index stays valid for the life
 * of the bar. Header clicks and calls from code both end in setGroupOpen, which keeps the check
 * mark, the arrow and the body's visibility in step.
 */
#include "client/shell/mainwindow/sidebar.h"

#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
// The selectors match the object names given in the constructor, addGroup and addItem. Renaming
// one there without changing it here drops its styling silently.
const auto BarSheet = uR"(
    SideBar, SideBar > QWidget > QWidget#sideBarContent { background: rgb(208, 208, 219); border: none; }
    QWidget#sideBarGroup { background: rgb(222, 222, 230); border: 1px solid rgb(190, 190, 205); border-top: none; }
    QToolButton#sideBarHeader {
        color: rgb(61, 150, 255); font-weight: bold; text-align: left; padding: 4px 6px;
        background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 rgb(250, 250, 253), stop:1 rgb(226, 228, 238));
        border: 1px solid rgb(190, 190, 205); border-radius: 0px;
    }
    QToolButton#sideBarHeader:hover { background: rgb(240, 244, 255); }
    QToolButton#sideBarItem { color: black; border: 1px solid transparent; border-radius: 3px; padding: 3px; }
    QToolButton#sideBarItem:hover { background: rgb(236, 240, 252); border-color: rgb(160, 180, 230); }
    QToolButton#sideBarItem:pressed { background: rgb(206, 220, 250); }
    QToolButton#sideBarItem:disabled { color: rgb(140, 140, 150); }
    QScrollBar:vertical { width: 8px; background: rgb(208, 208, 219); margin: 0; }
    QScrollBar::handle:vertical { background: rgb(170, 172, 190); border-radius: 3px; min-height: 24px; }
    QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }
)"_s;
}

SideBar::SideBar(QWidget *parent)
    : QScrollArea(parent)
{
    setObjectName(u"GB_Main"_s);
    setFixedWidth(BarWidth);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    content->setObjectName(u"sideBarContent"_s);
    m_layout = new QVBoxLayout(content);
    m_layout->setContentsMargins(4, 4, 4, 4);
    m_layout->setSpacing(4);
    // This stretch stays the last item of the layout and takes up the spare height, so the groups
    // sit together at the top.
    m_layout->addStretch(1);
    setWidget(content);
    setStyleSheet(BarSheet);
}

int SideBar::addGroup(const QString &caption, bool open)
{
    Group group;
    group.header = new QToolButton;
    group.header->setObjectName(u"sideBarHeader"_s);
    group.header->setText(caption);
    group.header->setCheckable(true);
    group.header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    group.header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    group.body = new QWidget;
    group.body->setObjectName(u"sideBarGroup"_s);
    group.body->setAttribute(Qt::WA_StyledBackground);
    group.layout = new QVBoxLayout(group.body);
    group.layout->setContentsMargins(2, 4, 2, 4);
    group.layout->setSpacing(2);
    const int index = int(m_groups.size());
    // Inserting at count() - 1 lands just before the closing stretch. With the stretch alone the
    // count is 1, so the header goes to 0; the count is then 2, so the body goes to 1 and the
    // stretch moves to 2.
    m_layout->insertWidget(m_layout->count() - 1, group.header);
    m_layout->insertWidget(m_layout->count() - 1, group.body);
    m_groups.append(group);
    // The lambda keeps the index and not a reference to the group, because a later append may move
    // the list's elements.
    connect(group.header, &QToolButton::toggled, this, [this, index](bool on) { setGroupOpen(index, on); });
    setGroupOpen(index, open);
    return index;
}

// `group` must be an index returned by addGroup, as it is not checked here. A key used twice
// leaves both buttons working, but item() then finds only the later one.
QToolButton *SideBar::addItem(int group, const QString &key, const QString &caption, const QIcon &icon)
{
    auto *button = new QToolButton;
    button->setObjectName(u"sideBarItem"_s);
    button->setText(caption);
    button->setIcon(icon);
    button->setIconSize(QSize(32, 32));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setCursor(Qt::PointingHandCursor);
    m_groups[group].layout->addWidget(button);
    m_items.insert(key, button);
    connect(button, &QToolButton::clicked, this, [this, key] { Q_EMIT itemClicked(key); });
    return button;
}

// value() gives an empty Group for an index out of range, so the result is null then.
QToolButton *SideBar::groupHeader(int group) const
{
    return m_groups.value(group).header;
}

bool SideBar::isGroupOpen(int group) const
{
    // isVisibleTo asks whether the body would show if the content widget did. isVisible would
    // report false for an open group as long as the bar itself is hidden.
    return m_groups.value(group).body && m_groups.value(group).body->isVisibleTo(widget());
}

void SideBar::setGroupOpen(int group, bool open)
{
    Group &g = m_groups[group];
    // setChecked would emit toggled and enter this method again through the connection made in
    // addGroup. Blocking the header's signals stops that, while the button still changes its own
    // state.
    const QSignalBlocker block(g.header);
    g.header->setChecked(open);
    g.header->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    g.body->setVisible(open);
}
