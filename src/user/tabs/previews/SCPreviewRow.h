#pragma once

#include "core/records/previews/SCPreview.h"
#include "kit/PaintedRows.h"
#include "kit/PerWidth.h"
#include "core/previews/PreviewsModel.h"

#include <QDateTime>

#include <memory>

#include <optional>

class QPainter;

// One preview of the PR Previews list, as SCPreviewRows paints it: its icon,
// title, status badge, PR title, branch and commit, then the wrapping row of
// its actions with the expiry badge among them. The row owns no state: the
// tab builds it from its own and hears the presses by the button's name.
// Buttons are named for tests and tools: "env", "domains", "extend",
// "open", "viewPr", "merge", "createPr", "redeploy", "delete"; the expiry
// badge is "expiry".
class SCPreviewRow {
public:
    // One item of the actions row: a button, or the expiry badge.
    struct Item {
        QString key;
        QString label;
        QString symbol;
        QColor tone;
        bool enabled = true;
        QString tip;
    };

    // `busy`: this preview's own action runs (its acting buttons are off).
    // `now` dates the expiry badge.
    SCPreviewRow(const SCPreview& preview, bool busy, const QDateTime& now);

    const SCPreview& preview() const { return m_preview; }
    qint64 prNumber() const { return m_preview.prNumber; }
    // The texts as the row holds them: slices of the server's (ShownText::held).
    QString titleText() const { return m_title; }
    QString badgeText() const { return m_badge; } // as shown: upper case
    // What the badge shows (none when the preview has no parsable expiry).
    const std::optional<PreviewsModel::Expiry>& expiry() const { return m_expiry; }
    // Reads the clock again for the badge; true when its text changed.
    bool redate(const QDateTime& now);

    // The items of the actions row, in order.
    const QList<Item>& items() const { return m_items; }
    bool hasButton(const QString& key) const;
    bool isEnabled(const QString& key) const; // false when not shown
    // What assistive technology calls a button (its label, or its tooltip when icon-only).
    static QString accessibleName(const Item& item);

    // Painting, for a row `width` wide.
    int height(int width) const;
    void paint(QPainter& p, const QRect& rect, qreal dpr) const;
    // The row, its texts, then one part per item of the actions row.
    QList<PaintedRows::Part> parts(int width) const;
    int partCount() const;
    // The key of part `part` ("" when it is not an item of the actions row).
    QString keyOf(int part) const;
    // The part that shows item `key` (-1: none).
    int partOf(const QString& key) const;

private:
    struct Geometry;
    const Geometry& geometry(int width) const;
    Geometry layOut(int width) const;
    int headParts() const;

    SCPreview m_preview;
    QColor m_tone;
    QString m_title;
    QString m_status; // the badge's text as the status is written
    QString m_badge;
    std::optional<QString> m_prTitle;
    QString m_branch;
    std::optional<QString> m_commit;
    std::optional<PreviewsModel::Expiry> m_expiry;
    QList<Item> m_items;
    PerWidth<Geometry> m_geometry;
};
