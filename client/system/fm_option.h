#pragma once

#include <QDialog>

class ColorField;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QSpinBox;

// "选项" (Fm_Option): this computer's settings (program name, exit question, tray icon,
// grid colours and font size) and the decimals every client shows.
class Fm_Option : public QDialog
{
    Q_OBJECT
public:
    explicit Fm_Option(QWidget *parent = nullptr);

    // "确定(&O)": the local settings, the tray icon, then the shared decimals. False (and the
    // dialog stays) when the decimals could not be stored; the local settings are kept.
    bool save();

    QLineEdit *programNameEdit() const { return m_programName; }
    QCheckBox *exitTipBox() const { return m_exitTip; }
    QCheckBox *trayBox() const { return m_tray; }
    ColorField *fontColorField() const { return m_fontColor; }
    ColorField *lineColorField() const { return m_lineColor; }
    ColorField *backColorField() const { return m_backColor; }
    QSpinBox *gridFontSizeBox() const { return m_gridFontSize; }
    QGroupBox *decimalsGroup() const { return m_decimals; }
    QSpinBox *amountLengthBox() const { return m_amountLength; }
    QSpinBox *priceLengthBox() const { return m_priceLength; }
    QSpinBox *moneyLengthBox() const { return m_moneyLength; }

private:
    void load();

    QLineEdit *m_programName = nullptr;
    QCheckBox *m_exitTip = nullptr;
    QCheckBox *m_tray = nullptr;
    ColorField *m_fontColor = nullptr;
    ColorField *m_lineColor = nullptr;
    ColorField *m_backColor = nullptr;
    QSpinBox *m_gridFontSize = nullptr;
    QGroupBox *m_decimals = nullptr;
    QSpinBox *m_amountLength = nullptr;
    QSpinBox *m_priceLength = nullptr;
    QSpinBox *m_moneyLength = nullptr;
};
