#pragma once

#include <QHash>
#include <QList>
#include <QScrollArea>

class QAction;
class QToolButton;
class QVBoxLayout;

// The work bar at the side of the main window: groups whose caption opens and closes
// them, each with a column of large buttons that run main-window commands.
class SideBar : public QScrollArea
{
    Q_OBJECT
public:
    static constexpr int BarWidth = 129;

    explicit SideBar(QWidget *parent = nullptr);

    int addGroup(const QString &caption, bool open);
    QToolButton *addItem(int group, const QString &key, const QString &caption, const QIcon &icon);

    QToolButton *item(const QString &key) const { return m_items.value(key); }
    QToolButton *groupHeader(int group) const;
    bool isGroupOpen(int group) const;
    void setGroupOpen(int group, bool open);

Q_SIGNALS:
    void itemClicked(const QString &key);

private:
    struct Group
    {
        QToolButton *header = nullptr;
        QWidget *body = nullptr;
        QVBoxLayout *layout = nullptr;
    };
    QList<Group> m_groups;
    QHash<QString, QToolButton *> m_items;
    QVBoxLayout *m_layout = nullptr;
};
