#pragma once

#include <QWidget>

class QLabel;

// The start-up picture with the version and a status line. It exists only until the first
// connection attempt is over; ShowSplashStatus does nothing when there is none.
class SplashWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Width = 422;
    static constexpr int Height = 253;

    explicit SplashWindow(QWidget *parent = nullptr);
    ~SplashWindow() override;

    void setStatus(const QString &text);
    QString status() const;
    QString versionText() const;

    // "V" + short version + "版"; a missing version leaves "V版".
    static QString versionCaption(const QString &shortVersion);
    static QString makerWebSite();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_version = nullptr;
    QLabel *m_tip = nullptr;
    QLabel *m_link = nullptr;
};

// Sets the status line of the splash window while it exists; otherwise does nothing.
void ShowSplashStatus(const QString &text);
