#pragma once

#include "kit/controls/HeldButton.h"

#include <QAbstractButton>

class Label;
class PGSymbol;

// One choice of the preview database card: the mode's icon and title with a
// radio mark at the trailing edge, and its description below. The whole
// cell reacts; a selected cell takes the raised fill.
class SCPreviewDbModeCell : public HeldButton {
    Q_OBJECT
public:
    SCPreviewDbModeCell(const QString& icon, const QColor& iconColor, const QString& title, QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    void setBody(const QString& body);
    QString body() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    bool m_selected = false;
    Label* m_title;
    Label* m_body;
};
