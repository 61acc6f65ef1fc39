#pragma once

#include "kit/ScrollRows.h"

#include <QPointer>
#include <QSet>

#include <functional>
#include <optional>

class ElideLabel;
class VariablesRows;
struct SFEnvVar;

// The Variables tab's list, painted (kit/ScrollRows) from its model: per
// variable the key, "=", the value (or twelve bullets), the "secret" pill, a
// spinner while the row's action runs, and the eye, copy, pencil and trash
// buttons. Only the rows in view are laid out, painted and read aloud. The
// row being edited shows the tab's one editor (a real field with Save and
// Cancel) laid over the row's value; it follows the row as the list scrolls.
// The row under the pointer carries the list's one pair of selectable texts
// (kit ElideLabels) laid over its painted key and value, so the key and the
// value of any row can be selected with the mouse; they show the row's slice
// and copy the whole key or value (a masked value copies only its bullets).
// They follow the pointer from row to row, stay with their row while the
// pointer is outside the list, and are hidden while that row is out of view.
// Buttons are named for tests and tools by their keys: "reveal", "copy",
// "edit", "delete". Ctrl+C copies the chosen row's key.
class VariablesList : public ScrollRows {
    Q_OBJECT
public:
    using Press = std::function<void(const SFEnvVar& var, const QString& key)>;

    // What the tab's state says about the rows.
    struct Look {
        QSet<QString> revealed;
        std::optional<QString> busy;
        std::optional<QString> editing;
        bool operator==(const Look&) const = default;
    };

    explicit VariablesList(VariablesRows* rows, QWidget* parent = nullptr);

    void setOnPress(Press press) { m_press = std::move(press); }
    void setLook(const Look& look);
    // The editor laid over the edited row's value (owned by the list's viewport).
    void setEditor(QWidget* editor);
    QWidget* editor() const { return m_editor; }
    // The selectable key and value over the row under the pointer (hidden
    // while no row carries them), and that row (-1: none).
    ElideLabel* keyText() const { return m_keyText; }
    ElideLabel* valueText() const { return m_valueText; }
    int textRow() const;
    // A row's copy button shows its mark for a while after a copy.
    void markCopied(const QString& key);

    // The value as the row shows it: the value, or twelve bullets.
    QString shownValue(int row) const;
    // The keys of the row's buttons, in order (none while it is edited).
    QStringList buttons(int row) const;
    // Presses a row's button as the pointer does.
    void pressButton(int row, const QString& key);
    // Where a row's button is, in the viewport's coordinates (empty: none).
    QRect buttonRect(int row, const QString& key) const;

    static int fixedRowHeight();

protected:
    int rowCount() const override;
    int rowHeight(int row) const override;
    QList<Part> partsOf(int row, int width) const override;
    void paintRow(QPainter& p, int row, const QRect& rect) override;
    void pressed(int row, int part) override;
    // Ctrl+C copies the chosen row's key (the row's value has its own button).
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    struct Layout {
        QRect key, equals, value, pill, spinner;
        QList<QRect> buttonRects;
        QStringList buttons;
    };
    Layout layOutRow(int row, int width) const;
    void placeEditor();
    // Lays the selectable texts over the row that carries them.
    void placeTexts();

    VariablesRows* m_rows;
    Look m_look;
    Press m_press;
    QPointer<QWidget> m_editor;
    ElideLabel* m_keyText = nullptr;
    ElideLabel* m_valueText = nullptr;
    QString m_textKey;     // the key of the row carrying the texts
    int m_textsOver = -1;  // the row whose painted key (and value) they cover
    bool m_valueOver = false;
    std::optional<QString> m_copied;
    int m_copyMarks = 0;
};
