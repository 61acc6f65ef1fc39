#pragma once

#include <QWidget>

#include <functional>

class ElideLabel;
class PGButton;
class QLabel;
class QProgressBar;

// One running upload or download as the user sees it: what moves, how far it
// has come, and a Cancel that stops it.
class SFTransferRow : public QWidget {
    Q_OBJECT
public:
    enum class Direction { Up, Down };

    SFTransferRow(Direction direction, const QString& title, std::function<void()> cancel, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setProgress(qint64 done, qint64 total);

    QString title() const;
    QString amount() const;
    QProgressBar* bar() const { return m_bar; }
    PGButton* cancelButton() const { return m_cancel; }

    // "12.5 MB of 48 MB", or only the bytes so far when the total is unknown.
    static QString amountText(qint64 done, qint64 total);
    // How far a transfer has come, in thousandths (0..1000); -1 when unknown.
    static int permille(qint64 done, qint64 total);

private:
    ElideLabel* m_title;
    QLabel* m_amount;
    QProgressBar* m_bar;
    PGButton* m_cancel;
};
