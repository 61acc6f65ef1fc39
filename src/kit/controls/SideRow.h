#pragma once

#include "kit/controls/HeldButton.h"

#include <QColor>
#include <QPointer>
#include <QString>

#include <optional>

// A row of the sidebars: a symbol, a title, optional trailing content (a
// badge, a tag) and, for rows that open a browser page, an arrow mark.
// Clicking anywhere in the row emits clicked().
class SideRow : public HeldButton {
    Q_OBJECT
public:
    static constexpr int Height = 34;

    SideRow(const QString& title, const QString& icon, QWidget* parent = nullptr);

    // The title as given; text() holds it with "&" doubled, so that it makes
    // no keyboard mnemonic and accessibility tools read it unchanged.
    QString title() const { return m_title; }
    QString icon() const { return m_icon; }

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    void setExternal(bool external);
    bool isExternal() const { return m_external; }
    // When set, icon and title take this colour whatever the state.
    void setTint(std::optional<QColor> tint);
    const std::optional<QColor>& tint() const { return m_tint; }
    // The row takes ownership; nullptr removes the trailing content.
    void setTrailing(QWidget* trailing);
    QWidget* trailing() const { return m_trailing; }

    bool isHovered() const { return m_hover; }

    // The colours the row draws with in its present state.
    QColor iconColor() const;
    QColor titleColor() const;
    QColor backgroundColor() const;
    QColor borderColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    void placeTrailing();
    int arrowSpace() const;

    QString m_title;
    QString m_icon;
    bool m_selected = false;
    bool m_external = false;
    bool m_hover = false;
    std::optional<QColor> m_tint;
    QPointer<QWidget> m_trailing;
};
