/*
 * Keeps the state of a dialog in which one report layout is edited, on a canvas and through a
 * stack of property pages. The caller supplies the layout, the field names with their captions, a
 * function that takes the edited layout, and rows to use as sample data. Undo is held as a list of
 * complete layouts rather than as single changes, so canUndo() only has to ask whether that list
 * has entries.
 */
#pragma once

#include "client/data/reporting/reportlayout.h"
#include "client/reports/engine/reportdata.h"

#include <QDialog>

#include <functional>
#include <optional>

class LayoutCanvas;
class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QSpinBox;
class QStackedWidget;

// "报表编辑器": the visual editor of one layout. Items are placed on the bands and edited in
// the property panel; "保存" and closing hand the layout to the save function.
class ReportEditor : public QDialog
{
    Q_OBJECT
public:
    using SaveFn = std::function<bool(const ReportLayout &)>;

    ReportEditor(const ReportLayout &layout, const QStringList &fieldNames, const QStringList &captions,
                 QWidget *parent = nullptr);
    ~ReportEditor() override;

    // Until this is called m_save is empty, and calling an empty std::function throws
    // std::bad_function_call, so set it before the dialog can save or close.
    void setSaveFunction(SaveFn save) { m_save = std::move(save); }
    // Keeps its own copy; rows or parameters the caller adds to its object afterwards do not reach
    // the editor.
    void setSampleData(const ReportData &data) { m_sample = data; }
    ReportLayout layout() const;
    LayoutCanvas *canvas() const { return m_canvas; }
    bool canUndo() const { return !m_undo.isEmpty(); }

public Q_SLOTS:
    bool save();
    void undo();
    void previewReport();

    // QDialog sends both the Escape key and the window's close button through reject(), so this
    // one override covers both ways of leaving.
    void reject() override;

private:
    void buildMenus();
    QWidget *buildProperties();
    void showProperties();
    void applyItemProperties();
    void applyBandProperties();
    void applyPageProperties();
    void insertField(const QString &field);
    void addBand(BandKind kind);
    void removeBand();

    LayoutCanvas *m_canvas = nullptr;
    QListWidget *m_fields = nullptr;
    QStringList m_fieldNames;
    QStringList m_captions;
    SaveFn m_save;
    ReportData m_sample;
    QList<ReportLayout> m_undo;
    std::optional<ReportLayout> m_pending;
    QAction *m_undoAction = nullptr;
    bool m_loading = false;

    // This pointer and the widget pointers below start out null, so code that runs before the
    // pages are built must not use them.
    QStackedWidget *m_stack = nullptr;
    // item page
    QLabel *m_itemKind = nullptr;
    QLineEdit *m_text = nullptr;
    QComboBox *m_field = nullptr;
    QComboBox *m_system = nullptr;
    QComboBox *m_aggregate = nullptr;
    QDoubleSpinBox *m_x = nullptr, *m_y = nullptr, *m_w = nullptr, *m_h = nullptr;
    QFontComboBox *m_font = nullptr;
    QDoubleSpinBox *m_size = nullptr;
    QCheckBox *m_bold = nullptr, *m_italic = nullptr, *m_border = nullptr;
    QComboBox *m_align = nullptr;
    QSpinBox *m_tag = nullptr;
    QSpinBox *m_decimals = nullptr;
    QDoubleSpinBox *m_lineWidth = nullptr;
    QFormLayout *m_itemForm = nullptr;
    // band page
    QLabel *m_bandName = nullptr;
    QDoubleSpinBox *m_bandHeight = nullptr;
    QComboBox *m_groupField = nullptr;
    // page page
    QComboBox *m_orientation = nullptr;
    QDoubleSpinBox *m_marginLeft = nullptr, *m_marginTop = nullptr, *m_marginRight = nullptr, *m_marginBottom = nullptr;
    QFontComboBox *m_pageFont = nullptr;
    QLineEdit *m_title = nullptr;
};
