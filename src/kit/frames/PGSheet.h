#pragma once

#include <QAbstractButton>
#include <QDialog>
#include <QPointer>

#include <climits>

#include <functional>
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
//
// However a shown sheet goes away (its own buttons, Escape, the window's
// close, dismiss(), a plain hide, its deletion) it emits closed() once, so an
// owner whose model holds the sheet's open state can tell the model, and the
// button that opened it opens it again. A window minimised with its sheet
// does not count.
class PGSheet : public QDialog {
    Q_OBJECT
public:
    static constexpr int minContentHeight = 80;
    static constexpr int maxContentHeight = 600;

    PGSheet(const QString& title, const std::optional<QString>& subtitle, int width, QWidget* parent);
    ~PGSheet() override;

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

    // Keeps `slot`, an owner's sheet whose open state a model holds, in step
    // with that state: makes one with `make` when `open` and none is held
    // (the caller fills and presents it: it is returned), dismisses the held
    // one when not `open`. However a held sheet goes away by itself (Escape
    // or the window's close without a cancel button, dismiss(), a plain hide,
    // its deletion), the slot forgets it and `onClosed` tells the model, so
    // the control that opened it opens it again. A sheet the owner dismisses
    // here is forgotten first and tells nobody. The owner calls
    // release(this) in its destructor: its sheets go with it unheard.
    template <class Sheet, class Make>
    static Sheet* keep(QPointer<Sheet>& slot, bool open, QObject* owner, Make make, std::function<void()> onClosed);
    static void release(QObject* owner);

signals:
    void cancelRequested();
    // The sheet stopped showing, once per showing. When it comes from the
    // sheet's deletion the sheet is being destroyed: a handler only forgets it.
    void closed();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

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
    bool m_showing = false; // shown and closed() not yet emitted for it

    void endShowing();

    void applyWidth();
};

template <class Sheet, class Make>
Sheet* PGSheet::keep(QPointer<Sheet>& slot, bool open, QObject* owner, Make make, std::function<void()> onClosed)
{
    if (!open) {
        if (Sheet* going = slot) {
            slot = nullptr;
            going->dismiss();
        }
        return nullptr;
    }
    if (slot)
        return nullptr;
    Sheet* made = make();
    slot = made;
    QPointer<Sheet>* held = &slot;
    QObject::connect(made, &PGSheet::closed, owner, [held, made, onClosed = std::move(onClosed)] {
        if (held->data() != made)
            return; // the owner closed it
        *held = nullptr;
        made->deleteLater(); // a sheet being deleted drops this with itself
        if (onClosed)
            onClosed();
    });
    return made;
}
