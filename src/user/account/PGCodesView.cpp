/*
 * Shows a set of recovery codes in a two-column grid, masked at first, with buttons to reveal,
 * copy, download and finish. The codes stay in the view for its whole life, and the grid's model
 * holds either them or their masked forms, refilled on each toggle. Copy and download work from
 * the held codes, so they give the full text even while the grid is masked. The finish button
 * masks the grid and then hands control to the owner's callback.
 */
#include "user/account/PGCodesView.h"
#include "kit/ShownText.h"

#include "core/account/AccountText.h"
#include "kit/HeldItems.h"
#include "kit/PGFont.h"
#include "kit/PGSave.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGButton.h"
#include "kit/controls/PGCopyButton.h"
#include "kit/frames/ViewFrame.h"

#include <QHBoxLayout>
#include <QListView>
#include <QPointer>
#include <QStringListModel>
#include <QVBoxLayout>

namespace {
constexpr int kRowHeight = 24;  // 13 px monospaced text plus 6 px between rows
constexpr int kGridPadding = 14;
} // namespace

PGCodesView::PGCodesView(const QList<QString>& codes, const std::optional<QString>& note,
                         std::function<void()> onDone, QWidget* parent)
    : QWidget(parent), m_codes(codes), m_onDone(std::move(onDone))
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);

    auto* explain = new Label(this);
    explain->setTextFormat(Qt::RichText); // built-in text only: two colours in one paragraph
    explain->setWordWrap(true);
    explain->setFont(PGFont::system(12));
    explain->setText(QStringLiteral("<span style=\"color:%1\">Save these somewhere safe, like your password manager. "
                                    "If you lose your phone, each code signs you in once. </span>"
                                    "<span style=\"color:%2\">They won't be shown again.</span>")
                         .arg(Theme::muted().name(), Theme::text().name()));
    col->addWidget(explain);

    // The grid: two columns filled left to right. Not selectable: a
    // selection would hand the codes to the desktop's primary selection.
    m_model = new QStringListModel(this);
    m_grid = new QListView(this);
    // The grid lays out and reads aloud each code's slice; copy and download
    // take the whole codes.
    HeldItems::show(m_grid, m_model);
    ShownText::setAccessibleName(m_grid, QStringLiteral("Recovery codes"));
    // Left-to-right flow with wrapping puts the first two codes on row one and the next two on row
    // two. It relies on the half-width cells that layoutGrid() sets.
    m_grid->setFlow(QListView::LeftToRight);
    m_grid->setWrapping(true);
    m_grid->setResizeMode(QListView::Adjust);
    m_grid->setUniformItemSizes(true);
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setFocusPolicy(Qt::NoFocus);
    m_grid->setContextMenuPolicy(Qt::NoContextMenu);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setFont(PGFont::mono(13));
    m_grid->setFrameShape(QFrame::NoFrame);
    Theme::setRole(m_grid, QPalette::Text, Theme::text());
    ViewFrame::Look frame = ViewFrame::framed(QColor(13, 13, 13), kGridPadding);
    frame.radius = 8;
    ViewFrame::apply(m_grid, frame);
    // Rounds up so that an odd last code gets a row: 9 or 10 codes both give 5 rows, and a height
    // of 5 * 24 + 2 * 14 + 2 = 150. Both scroll bars are off, so a smaller height would cut codes
    // off.
    const int rows = int((m_codes.size() + 1) / 2);
    m_grid->setFixedHeight(rows * kRowHeight + 2 * kGridPadding + 2);
    col->addWidget(m_grid);

    if (note) {
        Label* n = Label::plain(*note, PGFont::system(11), Theme::warn(), this);
        n->setWordWrap(true);
        col->addWidget(n);
    }
    // Stays empty and hidden until download() reports a failure.
    m_errorLabel = Label::plain(QString(), PGFont::system(11), Theme::bad(), this);
    m_errorLabel->setWordWrap(true);
    m_errorLabel->hide();
    col->addWidget(m_errorLabel);

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    m_revealButton = new PGButton(QStringLiteral("Reveal"), PGButton::Kind::Ghost, [this] { setReveal(!m_reveal); },
                                  this);
    // The text passed here is empty because the source set below supplies it.
    m_copy = new PGCopyButton(QString(), QStringLiteral("Copy"), QStringLiteral("Copy"), this);
    // The codes joined when copied (they are as long as the server makes them).
    m_copy->setSource([codes = m_codes] { return AccountText::codesCopyText(codes); });
    m_download = new PGButton(QStringLiteral("Download"), PGButton::Kind::Ghost, [this] { download(); }, this);
    m_download->setSymbol(QStringLiteral("arrow.down.to.line"));
    m_done = new PGButton(QStringLiteral("I saved them"), PGButton::Kind::Solid, this);
    connect(m_done, &QAbstractButton::clicked, this, [this] {
        // Masks before the callback, since no member may be touched once that has run.
        setReveal(false);
        if (m_onDone)
            m_onDone(); // may delete this view
    });
    row->addWidget(m_revealButton);
    row->addWidget(m_copy);
    row->addWidget(m_download);
    row->addStretch(1);
    row->addWidget(m_done);
    col->addLayout(row);

    // The model is still empty here. This call gives it its first, masked list, so it has to come
    // after the grid and the reveal button are made.
    setReveal(false);
}

QStringList PGCodesView::shownCodes() const { return m_model->stringList(); }

// Rebuilds the whole list from m_codes, so shownCodes() returns the masked texts while the codes
// are hidden.
void PGCodesView::setReveal(bool reveal)
{
    m_reveal = reveal;
    QStringList shown;
    for (const QString& code : m_codes)
        shown << (reveal ? code : AccountText::maskedCode(code));
    m_model->setStringList(shown);
    m_revealButton->setText(reveal ? QStringLiteral("Hide") : QStringLiteral("Reveal"));
    layoutGrid();
}

void PGCodesView::download()
{
    const QByteArray bytes = AccountText::codesFileText(m_codes).toUtf8();
    // The save can report after this view is gone, so the callback holds a guarded pointer and
    // tests it before touching the error line.
    QPointer<PGCodesView> self(this);
    PG::save(
        bytes, QString::fromLatin1(AccountText::kCodesFileName), QStringLiteral("text/plain"), this,
        [self](const Result<bool>& r) {
            if (!self || r.ok())
                return;
            self->m_error = r.error().textOr(QStringLiteral("The file could not be saved."));
            self->m_errorLabel->setText(*self->m_error);
            self->m_errorLabel->show();
        },
        PG::FileAccess::OwnerOnly);
}

void PGCodesView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutGrid();
}

void PGCodesView::layoutGrid()
{
    // Half the viewport, rounded down, lets two cells fit in a row: a width of 401 gives cells of
    // 200. The minimum of 10 keeps the size non-empty, because QListView drops its grid layout for
    // an empty grid size.
    const int inner = m_grid->viewport()->width();
    m_grid->setGridSize(QSize(qMax(10, inner / 2), kRowHeight));
}
