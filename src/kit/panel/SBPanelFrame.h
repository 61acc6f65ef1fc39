#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class Label;
class QScrollArea;
class SBIconButton;

// The chrome of a side panel: a header with the title, the optional subtitle
// and a close button; the panel's body in a scroll area at most 460 px high;
// a footer with the keyboard hint at the leading end and the panel's buttons
// at the trailing end. The close button and Escape (pressed anywhere inside
// the frame) call onClose. The frame sets no width or background of its own
// and draws no inset around the body.
class SBPanelFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxBodyHeight = 460;

    SBPanelFrame(const QString& title, const std::optional<QString>& subtitle, const std::optional<QString>& hint,
                 std::function<void()> onClose, QWidget* content, QWidget* footer, QWidget* parent = nullptr);

    QString title() const;
    std::optional<QString> subtitle() const;
    // Changes the subtitle of a frame built with one (a frame without keeps none).
    void setSubtitle(const QString& subtitle);
    QString hint() const;
    SBIconButton* closeButton() const { return m_close; }
    QScrollArea* body() const { return m_scroll; }
    QWidget* content() const { return m_content; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitBody();

    std::function<void()> m_onClose;
    Label* m_title;
    Label* m_subtitle = nullptr;
    Label* m_hint;
    SBIconButton* m_close;
    QScrollArea* m_scroll;
    QWidget* m_content;
};
