#pragma once

#include "core/records/servers/RemoteRecords.h"
#include "kit/ScrollRows.h"

#include <functional>

// The task form's preset chips: one ghost button "+ name" per preset, in the
// order of the list, wrapped into lines as a flow layout wraps them. The list
// is the server's, so the chips are painted (kit/ScrollRows): each line of
// chips is a row, and only the lines in view are laid out, painted and read
// aloud; past a few lines the chips scroll inside. A chip's width is measured
// once (the presets do not change while the form is open); a change of width
// only breaks the lines anew.
class PresetChips : public ScrollRows {
    Q_OBJECT
public:
    static constexpr int Spacing = 5;

    PresetChips(const QList<PGPreset>& presets, std::function<void(const PGPreset&)> onPick, QWidget* parent = nullptr);

    int chipCount() const { return int(m_presets.size()); }
    // The chip's title as shown ("+ " and the name's slice).
    QString chipText(int index) const { return m_texts.value(index); }
    // The line and the part of chip `index` ({-1, -1}: none).
    std::pair<int, int> chipAt(int index) const;
    // The first chip titled `text` ({-1, -1}: none).
    std::pair<int, int> chipNamed(const QString& text) const;
    // Presses chip `index` as a click does.
    void pressChip(int index);

protected:
    int rowCount() const override;
    int rowHeight(int row) const override;
    QList<Part> partsOf(int row, int width) const override;
    void paintRow(QPainter& p, int row, const QRect& rect) override;
    void pressed(int row, int part) override;

private:
    // Breaks the chips into lines for the viewport's width (once per width).
    void breakLines() const;
    int chipWidth(int index, int lineWidth) const;

    QList<PGPreset> m_presets;
    std::function<void(const PGPreset&)> m_onPick;
    QStringList m_texts;
    QList<int> m_widths;
    int m_chipHeight = 0;
    mutable int m_linesWidth = -1;
    mutable QList<int> m_lineStarts{0}; // each line's first chip, then the count
};
