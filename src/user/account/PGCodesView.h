#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class PGButton;
class PGCopyButton;
class Label;
class QListView;
class QStringListModel;

// Shows a new set of recovery codes once: masked until revealed, copied as
// plain lines, downloaded as "bremlo-recovery-codes.txt" (readable by its
// owner only), and "I saved them", which hides them and runs `onDone`.
// The codes are never selectable, so they never reach the desktop's
// selection; copying goes through the clipboard alone.
class PGCodesView : public QWidget {
    Q_OBJECT
public:
    PGCodesView(const QList<QString>& codes, const std::optional<QString>& note, std::function<void()> onDone,
                QWidget* parent = nullptr);

    bool isRevealed() const { return m_reveal; }
    // The texts the grid shows, in list order.
    QStringList shownCodes() const;
    std::optional<QString> error() const { return m_error; }

    PGButton* revealButton() const { return m_revealButton; }
    PGCopyButton* copyButton() const { return m_copy; }
    PGButton* downloadButton() const { return m_download; }
    PGButton* doneButton() const { return m_done; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setReveal(bool reveal);
    void download();
    void layoutGrid();

    QList<QString> m_codes;
    std::function<void()> m_onDone;
    bool m_reveal = false;
    std::optional<QString> m_error;
    QStringListModel* m_model;
    QListView* m_grid;
    Label* m_errorLabel;
    PGButton* m_revealButton;
    PGCopyButton* m_copy;
    PGButton* m_download;
    PGButton* m_done;
};
