/*
 * Shows one transfer as a row: direction icon, title, bar, amount and a Cancel button that runs
 * the given callback. The constructor builds the widgets and then fills them through the same
 * setters that later updates use. setProgress() sends the two byte counts through permille() for
 * the bar and amountText() for the label, with a negative total meaning that the size is unknown.
 */
#include "user/tabs/storage/SFTransferRow.h"

#include "core/Fmt.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/ElideLabel.h"
#include "kit/controls/PGButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

SFTransferRow::SFTransferRow(Direction direction, const QString& title, std::function<void()> cancel, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    auto* icon = new QLabel;
    const QString symbol = direction == Direction::Up ? QStringLiteral("arrow.up.circle") : QStringLiteral("arrow.down.circle");
    icon->setPixmap(Icons::pixmap(symbol, Theme::muted(), 12, devicePixelRatioF()));
    row->addWidget(icon);

    // A long name keeps its start and its extension.
    m_title = new ElideLabel(Qt::ElideMiddle);
    m_title->setBaseFont(PGFont::system(11.5));
    Theme::setTextColor(m_title, Theme::text());
    m_title->setMinimumWidth(80);
    // The title's own width is ignored, so a long name is elided, down to 80 pixels, instead of
    // widening the row.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_title, 3);

    m_bar = new QProgressBar;
    m_bar->setTextVisible(false);
    m_bar->setFixedHeight(4);
    m_bar->setMinimumWidth(120);
    m_bar->setRange(0, 0);
    m_bar->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 2px; }"
                                        "QProgressBar::chunk { background: %2; border-radius: 2px; }")
                             .arg(Theme::border().name(), Theme::ok().name()));
    row->addWidget(m_bar, 2, Qt::AlignVCenter);

    m_amount = new QLabel;
    m_amount->setTextFormat(Qt::PlainText);
    m_amount->setFont(PGFont::system(10.5));
    Theme::setTextColor(m_amount, Theme::faint());
    m_amount->setMinimumWidth(110);
    m_amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(m_amount);

    m_cancel = new PGButton(QStringLiteral("Cancel"), PGButton::Kind::Quiet, std::move(cancel));
    m_cancel->setObjectName(QStringLiteral("cancelTransfer"));
    row->addWidget(m_cancel);

    // The two setters write to the title, bar, amount and button, so they come after all of these
    // exist.
    setTitle(title);
    setProgress(0, -1);
}

void SFTransferRow::setTitle(const QString& title)
{
    m_title->setFullText(title);
    m_bar->setAccessibleName(title);
    // The button reads "Cancel" in every row; the title tells the rows apart for a screen reader.
    m_cancel->setAccessibleName(QStringLiteral("Cancel ") + title);
}

void SFTransferRow::setProgress(qint64 done, qint64 total)
{
    const int p = permille(done, total);
    if (p < 0) {
        m_bar->setRange(0, 0); // busy: the size is not known
    } else {
        // Thousandths rather than bytes, as the bar counts in int and a file may pass 2^31 - 1
        // bytes.
        m_bar->setRange(0, 1000);
        m_bar->setValue(p);
    }
    m_amount->setText(amountText(done, total));
}

QString SFTransferRow::title() const { return m_title->fullText(); }
QString SFTransferRow::amount() const { return m_amount->text(); }

QString SFTransferRow::amountText(qint64 done, qint64 total)
{
    const QString so = Fmt::bytes(double(std::max<qint64>(done, 0)));
    if (total < 0)
        return so;
    return so + QStringLiteral(" of ") + Fmt::bytes(double(total));
}

int SFTransferRow::permille(qint64 done, qint64 total)
{
    if (total < 0 || done < 0)
        return -1;
    // Catches an empty file before the division by zero, and a count beyond the expected size:
    // 1200 of 1000 gives a full bar.
    if (total == 0 || done >= total)
        return 1000;
    // Both are below 2^63; the quotient lies in [0, 1).
    return int(double(done) / double(total) * 1000.0);
}
