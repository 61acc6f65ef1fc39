#pragma once

#include <QAbstractButton>
#include <QDialog>
#include <QPointer>

#include <climits>

#include <optional>

class Label;
class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;
class SheetFit;
class SheetScroll;

// The frame of every modal sheet of the account-level pages: a header with
// the title and an optional subtitle, a rule, the content in a scroll area
// (80 to 600 px high), a rule and a footer row packed at the trailing edge.
// Exactly `width` wide, or as wide as the window when that is narrower
// (SheetFit): the content is the sheet's width (its texts wrap,
// see Label::setWrapAnywhere, and nothing scrolls sideways). The middle is
// never higher than the window the sheet stands over leaves it, and a sheet
// that grows moves up within that window, so the footer's buttons stay in
// view (SheetFit).
//
// Shown with present() (window-modal, returns at once; never exec()). The
// sheet has no buttons of its own: the page adds them to the footer and
// closes the sheet with dismiss(). Escape and the window's close button take
// the cancel path: they click the cancel button when one is set (nothing
// happens while it is disabled); without one the sheet emits
// cancelRequested() and closes.
class PGSheet : public QDialog {
    Q_OBJECT
public:
    static constexpr int minContentHeight = 80;
    static constexpr int maxContentHeight = 600;

    PGSheet(const QString& title, const std::optional<QString>& subtitle, int width, QWidget* parent);

    void setTitle(const QString& title);
    void setSubtitle(const std::optional<QString>& subtitle);
    // The sheet's width (a sheet whose steps differ in width); never more
    // than the window it stands over leaves it.
    void setSheetWidth(int width);

    // The content column: leading-aligned, 12 px apart, padded 18 px.
    QVBoxLayout* contentLayout() const { return m_content; }
    void addContent(QWidget* widget);
    // Footer items, left to right, 8 px apart, at the trailing edge.
    void addFooter(QWidget* widget);

    void setCancelButton(QAbstractButton* button);
    QAbstractButton* cancelButton() const { return m_cancel; }

    void present(); // open(): window-modal, returns at once
    void dismiss(); // hides the sheet and deletes it later

    QScrollArea* scrollArea() const;
    Label* titleLabel() const { return m_title; }
    Label* subtitleLabel() const { return m_subtitle; }

    void reject() override;

signals:
    void cancelRequested();

private:
    Label* m_title;
    Label* m_subtitle;
    SheetScroll* m_scroll;
    SheetFit* m_fit;
    QWidget* m_contentWidget;
    QVBoxLayout* m_content;
    QHBoxLayout* m_footer;
    QWidget* m_header = nullptr;
    QWidget* m_footerWidget = nullptr;
    QPointer<QAbstractButton> m_cancel;
    int m_width;          // as asked
    int m_room = INT_MAX; // the width the window leaves
    bool m_dismissed = false;

    void applyWidth();
};
