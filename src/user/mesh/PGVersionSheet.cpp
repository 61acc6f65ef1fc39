/*
 * Builds a sheet around one stored policy version and fills it in once its detail arrives. The
 * constructor makes every widget up front, then connects the model, renders once and starts the
 * load. From there each change of the model and each setState call goes through render, which
 * derives visibility and enabled states from m_args, the model and the two flags. The buttons only
 * call the callbacks in m_args, so closing, opening and rolling back are the caller's work.
 */
#include "user/mesh/PGVersionSheet.h"

#include "core/PG.h"
#include "core/mesh/MeshVersionModel.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGButton.h"
#include "kit/controls/PGChip.h"
#include "kit/feedback/PGBanner.h"
#include "kit/feedback/LoadingRow.h"
#include "kit/frames/PGTH.h"
#include "user/mesh/PGDiffView.h"
#include "user/mesh/PGPolicySource.h"

#include <QHBoxLayout>
#include <QStackedLayout>
#include <QVBoxLayout>

// The title reads args.version while args is still whole, because the base class is built before
// m_args takes it by move. The model then has to read the slug and version from m_args, which is
// declared before m_model for that reason.
PGVersionSheet::PGVersionSheet(Session* session, Args args, QWidget* parent)
    : PGSheet(QStringLiteral("Version ") + QString::number(args.version), std::nullopt, 900, parent),
      m_args(std::move(args)), m_model(new MeshVersionModel(session, m_args.slug, m_args.version, this))
{
    setObjectName(QStringLiteral("meshVersionSheet"));
    const bool isLive = m_args.version == m_args.live.version;

    m_header = new QWidget(this);
    auto* hv = new QVBoxLayout(m_header);
    hv->setContentsMargins(0, 0, 0, 0);
    hv->setSpacing(4);
    m_meta = Label::plain(QString(), PGFont::system(11), Theme::muted(), m_header);
    hv->addWidget(m_meta);
    m_drift = Label::plain(QStringLiteral("Someone changed the live policy outside Bremlo. Bremlo kept that change as "
                                          "this version, so nothing is lost."),
                           PGFont::system(11), Theme::warn(), m_header);
    m_drift->setWordWrap(true);
    hv->addWidget(m_drift);
    m_skipped = Label::plain(QString(), PGFont::system(11), Theme::warn(), m_header);
    hv->addWidget(m_skipped);
    addContent(m_header);

    m_liveNote = Label::plain(QStringLiteral("This is the live version."), PGFont::system(11), Theme::muted(), this);
    m_liveNote->setVisible(isLive);
    addContent(m_liveNote);
    m_heads = new QWidget(this);
    auto* heads = new QHBoxLayout(m_heads);
    heads->setContentsMargins(0, 0, 0, 0);
    heads->addWidget(new PGTH(QStringLiteral("Version ") + QString::number(m_args.version), std::nullopt, false, m_heads), 1);
    heads->addWidget(new PGTH(QStringLiteral("Live now · version ") + QString::number(m_args.live.version), std::nullopt, false,
                                      m_heads), 1);
    m_heads->setVisible(!isLive);
    addContent(m_heads);

    // The fixed height keeps the sheet from changing size when the spinner gives way to the diff
    // or the error banner.
    m_box = new QWidget(this);
    m_box->setFixedHeight(420);
    m_stack = new QStackedLayout(m_box);
    auto* spin = new LoadingRow(LoadingRow::Look{QMargins(), 16, {}, false, {}}, std::nullopt, m_box);
    m_stack->addWidget(spin);
    addContent(m_box);

    m_dirtyNote = Label::plain(QStringLiteral("Save or discard your changes in the editor first."), PGFont::system(11),
                               Theme::warn(), this);
    addFooter(m_dirtyNote);
    m_close = new PGButton(QStringLiteral("Close"), PGButton::Kind::Ghost, [this] {
        if (m_args.onClose)
            m_args.onClose();
    }, this);
    addFooter(m_close);
    setCancelButton(m_close);
    // The click copies nothing in advance: the detail is read when the button is pressed, and
    // without a detail or a callback the press does nothing.
    m_open = new PGButton(QStringLiteral("Open in editor"), PGButton::Kind::Ghost, [this] {
        if (m_model->detail() && m_args.onOpen)
            m_args.onOpen(m_model->detail()->content);
    }, this);
    addFooter(m_open);
    m_rollback = new PGButton(QStringLiteral("Roll back to this"), PGButton::Kind::Solid, [this] {
        if (m_model->detail() && m_args.onRollback)
            m_args.onRollback(*m_model->detail());
    }, this);
    m_rollback->setSymbol(QStringLiteral("arrow.counterclockwise"));
    addFooter(m_rollback);

    // Connected before load() so that no change is missed. The render in between puts the sheet in
    // its waiting state, with the header and both action buttons hidden.
    connect(m_model, &MeshVersionModel::changed, this, &PGVersionSheet::render);
    render();
    m_model->load();
}

// Both flags are stored before the one render, so the buttons never show a mix of old and new
// state.
void PGVersionSheet::setState(bool dirty, bool busy)
{
    m_dirty = dirty;
    m_busy = busy;
    render();
}

void PGVersionSheet::render()
{
    const bool isLive = m_args.version == m_args.live.version;
    const auto& d = m_model->detail();
    m_header->setVisible(d.has_value());
    if (d) {
        const PGPolicySource src = PGPolicySource::of(d->source);
        QString meta = src.label + QStringLiteral("  ·  ") + PG::full(d->createdAt);
        // A missing note and an empty one are treated alike: the line then ends after the date,
        // with no empty quotes.
        if (d->message && !d->message->isEmpty())
            meta += QStringLiteral("  ·  “") + *d->message + QStringLiteral("”");
        m_meta->setText(meta);
        m_drift->setVisible(d->source == QStringLiteral("drift"));
        const QString skipped = MeshVersionModel::skippedNotice(*d);
        m_skipped->setText(skipped);
        m_skipped->setVisible(!skipped.isEmpty());
    }
    // A count of 1 means the stack holds only the spinner. The first error or detail adds the
    // second page, and later renders leave that page alone, so a setState call does not rebuild
    // the diff.
    if (m_stack->count() == 1) {
        if (m_model->error()) {
            m_stack->addWidget(new PGBanner(*m_model->error(), Theme::bad(), QStringLiteral("exclamationmark.triangle.fill"),
                                            std::nullopt, {}, m_box));
            m_stack->setCurrentIndex(1);
        } else if (d) {
            m_diffHolder = new PGDiffView(d->content, m_args.live.content, m_box);
            m_stack->addWidget(m_diffHolder);
            m_stack->setCurrentIndex(1);
        }
    }
    m_dirtyNote->setVisible(m_args.canEdit && !isLive && m_dirty);
    m_close->setEnabled(!m_busy);
    // With version 7 on show and version 9 live, an editor gets both buttons once the detail is
    // there; with 9 on show they stay hidden.
    const bool actions = m_args.canEdit && d.has_value() && !isLive;
    m_open->setVisible(actions);
    m_rollback->setVisible(actions);
    m_open->setEnabled(!m_busy);
    // Unsaved edits block only the rollback here. Opening stays enabled while dirty, and the note
    // beside it asks for a save or discard first.
    m_rollback->setEnabled(!m_busy && !m_dirty);
    m_rollback->setBusy(m_busy);
}
