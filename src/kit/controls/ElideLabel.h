#pragma once

#include <QFont>
#include "kit/controls/Label.h"

// A one-line plain-text label that fits its text to the width it is given:
// first by shrinking the font (down to `minimumScale` of its size), then by
// eliding (in the middle, at the end, ...). It re-fits on every resize. When
// the text is shortened the full text is in the tooltip, and the context
// menu copies the full text.
class ElideLabel : public Label {
    Q_OBJECT
public:
    explicit ElideLabel(Qt::TextElideMode mode = Qt::ElideRight, QWidget* parent = nullptr);

    void setFullText(const QString& text);
    QString fullText() const { return m_full; }

    // The font at full size; the label may draw smaller while shrinking.
    void setBaseFont(const QFont& font);
    QFont baseFont() const { return m_base; }

    // 1 (the default) never shrinks; 0.6 shrinks to 60 % before eliding.
    void setMinimumScale(qreal scale);
    void setElideMode(Qt::TextElideMode mode);

    bool isElided() const { return m_elided; }
    // The part of the full text the selection stands for (empty: none).
    QString selectedWhole() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void refit();

    QString m_full;
    QFont m_base;
    Qt::TextElideMode m_mode;
    qreal m_minScale = 1.0;
    bool m_elided = false;
};
