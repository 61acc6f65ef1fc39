/*
 * Shows a volume's folders in a modal dialog where entries can be opened, previewed, uploaded,
 * downloaded, renamed and deleted. Listing, busy, error and preview state lives in the browser's
 * fields; refresh() copies it to the widgets and the list model. Row clicks, the context menu and
 * the shortcuts meet in rowAction(), which looks the entry up in m_entries. A successful create,
 * rename or delete, and a finished upload, list the folder again through reloadThen() and end in
 * finishAction(). Changing requests are owned by m_longLived and can outlast the dialog, so their
 * callbacks first check that the browser still exists.
 */
#include "user/tabs/storage/SFFileBrowser.h"
#include "kit/controls/Menu.h"

#include "core/Fmt.h"
#include "core/RequestScope.h"
#include "core/Text.h"
#include "core/paths/StoragePaths.h"
#include "core/serviceconfig/SFNet.h"
#include "kit/Confirmer.h"
#include "kit/FileChooser.h"
#include "kit/HeldItems.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/ShownText.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "kit/controls/FieldText.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGButton.h"
#include "kit/frames/ClearView.h"
#include "user/tabs/serviceconfig/SFControls.h"
#include "user/tabs/storage/SFFileName.h"
#include "user/tabs/storage/SFPanels.h"
#include "user/tabs/storage/SFTransfer.h"
#include "user/tabs/storage/SFUploadBatch.h"

#include <QAbstractListModel>
#include <QBuffer>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTimeZone>
#include <QVBoxLayout>

#include <cmath>

// ---- the list -----------------------------------------------------------------

class SFFileModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    // A copy of the browser's m_entries, taken in reset(). Row numbers from the view are used on
    // both lists, so a change to m_entries must be followed by refresh().
    QList<SFFileEntry> entries;
    // The delegate compares this with the row's name to decide which row gets the hourglass.
    std::optional<QString> busy;

    // A valid parent asks for the children of a row; a flat list has none, so the answer is 0.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(entries.size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // at() needs a row inside the list, so an index past its end gets an empty value here.
        if (!index.isValid() || index.row() >= entries.size())
            return {};
        const SFFileEntry& e = entries.at(index.row());
        if (role == Qt::DisplayRole)
            return e.name;
        if (role == Qt::AccessibleTextRole)
            return ShownText::spoken(e.name);
        if (role == Qt::AccessibleDescriptionRole) {
            // What the row paints besides the name, and the keys of the
            // actions its icons offer to the mouse.
            QStringList parts;
            // A folder has no size to read out and offers no download, so both parts are left out
            // of its description.
            if (!e.isDir())
                parts << Fmt::bytes(e.size);
            parts << SFFileBrowser::stamp(e.mtime);
            QStringList keys{QStringLiteral("Open: Return")};
            if (!e.isDir())
                keys << QStringLiteral("Download: Ctrl+S");
            keys << QStringLiteral("Rename: F2") << QStringLiteral("Delete: Delete")
                 << QStringLiteral("all actions: the menu key");
            return parts.join(QStringLiteral(", ")) + QStringLiteral(". ") + keys.join(QStringLiteral("; "));
        }
        if (role == Qt::ToolTipRole)
            return QVariant();
        return {};
    }
    // Replaces the content as a full model reset, so indexes obtained earlier are no longer valid
    // afterwards. The begin and end calls must enclose both assignments, or the view could work
    // with rows of a list that has already changed.
    void reset(const QList<SFFileEntry>& list, const std::optional<QString>& b)
    {
        beginResetModel();
        entries = list;
        busy = b;
        endResetModel();
    }
    void setBusy(const std::optional<QString>& b)
    {
        busy = b;
        if (!entries.isEmpty())
            emit dataChanged(index(0), index(int(entries.size()) - 1));
    }
};

namespace {

// These numbers travel as plain ints from the delegate, the context menu and the shortcuts to
// rowAction(). They are not the slots of actionRect(): download is action 1 but slot 0, rename is
// action 2 but slot 1.
enum Action { OpenAction = 0, DownloadAction = 1, RenameAction = 2, DeleteAction = 3 };
constexpr int RowHeight = 30;
constexpr int Pad = 14;
constexpr int ActionSide = 22;

// Places the icons from the right edge inwards. In a row 700 px wide starting at 0, right() is 699
// and the padded edge 685, so slot 0 starts at 685 - 66 + 1 = 620, slot 1 at 642 and slot 2 at
// 664. In a 30 px row the 22 px square sits 4 px below the top.
QRect actionRect(const QRect& row, int slot) // slot 0 download, 1 rename, 2 delete
{
    const int right = row.right() - Pad;
    const int x = right - (3 - slot) * ActionSide + 1;
    return QRect(x, row.top() + (row.height() - ActionSide) / 2, ActionSide, ActionSide);
}

QString sizeText(const SFFileEntry& e) { return e.isDir() ? QStringLiteral("\u2014") : Fmt::bytes(e.size); }

// Draws a row by hand and turns clicks into actions. The icons are painted, not widgets, so
// paint() and editorEvent() both take their places from actionRect(); if one used other numbers,
// clicks would miss the icons the user sees.
class FileDelegate : public QStyledItemDelegate {
public:
    FileDelegate(SFFileModel* model, std::function<void(const QModelIndex&, int)> act, QObject* parent)
        : QStyledItemDelegate(parent), m_model(model), m_act(std::move(act))
    {
    }

    // The same size for all rows, which setUniformItemSizes(true) in build() relies on.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {600, RowHeight}; }

    // Lays the columns out from the right, and the name gets what is left. In a row 700 px wide
    // the icons start at 620, the time column covers 490 to 610, the size column 400 to 480, and
    // the name runs from 38 to 390. editorEvent() repeats these widths, so change both together.
    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const override
    {
        const SFFileEntry& e = m_model->entries.at(index.row());
        const QRect r = opt.rect;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        if (opt.state & (QStyle::State_Selected | QStyle::State_MouseOver))
            p->fillRect(r, Theme::alpha(Theme::raised(), 1.0));
        p->setPen(Theme::alpha(Theme::border(), 0.6));
        p->drawLine(r.bottomLeft(), r.bottomRight());
        // Icons are rendered for the device's pixel ratio, so they stay sharp on a scaled display.
        const qreal dpr = p->device() ? p->device()->devicePixelRatioF() : 1.0;
        int x = r.left() + Pad;
        const int cy = r.center().y();
        const QString icon = e.isDir() ? QStringLiteral("folder.fill")
            : SFFileBrowser::isImage(e.name) ? QStringLiteral("photo")
                                             : QStringLiteral("doc");
        p->drawPixmap(QRect(x + 2, cy - 6, 12, 12), Icons::pixmap(icon, e.isDir() ? Theme::ok() : Theme::faint(), 12, dpr));
        x += 16 + 8;
        const int actionsLeft = actionRect(r, 0).left();
        const int timeRight = actionsLeft - 10;
        const QRect timeRect(timeRight - 120, r.top(), 120, r.height());
        const QRect sizeRect(timeRect.left() - 10 - 80, r.top(), 80, r.height());
        const bool busy = m_model->busy && *m_model->busy == e.name;
        // A busy row gives up 18 px of the name for the 10 px hourglass and its 6 px gap, so even
        // a name that fills its space leaves the hourglass clear of the size column.
        const int nameRight = sizeRect.left() - 10 - (busy ? 18 : 0);
        QFont nameFont = PGFont::system(12.5);
        p->setFont(nameFont);
        p->setPen(Theme::text());
        // The width is held at 0 or more, since a very narrow row would put the name's right edge
        // left of its start.
        const QRect nameRect(x, r.top(), std::max(0, nameRight - x), r.height());
        p->drawText(nameRect, Qt::AlignVCenter | Qt::AlignLeft,
                    ShownText::elided(QFontMetrics(nameFont), e.name, Qt::ElideMiddle, nameRect.width()));
        if (busy) {
            // The hourglass follows the visible end of the name: a short name's own width, or the
            // full space when the name is elided. In the 700 px row above, a long name ends at 372
            // and the hourglass covers 378 to 388.
            const int w = std::min(ShownText::advance(QFontMetrics(nameFont), e.name), nameRect.width());
            p->drawPixmap(QRect(x + w + 6, cy - 5, 10, 10), Icons::pixmap(QStringLiteral("hourglass"), Theme::muted(), 10, dpr));
        }
        p->setFont(PGFont::system(11));
        p->setPen(Theme::faint());
        p->drawText(sizeRect, Qt::AlignVCenter | Qt::AlignRight, sizeText(e));
        p->drawText(timeRect, Qt::AlignVCenter | Qt::AlignRight, SFFileBrowser::stamp(e.mtime));
        auto drawAction = [&](int slot, const QString& sym, const QColor& tone) {
            const QRect a = actionRect(r, slot);
            p->drawPixmap(QRect(a.center().x() - 5, a.center().y() - 5, 11, 11), Icons::pixmap(sym, tone, 11, dpr));
        };
        // The first slot stays blank for a folder, while rename and delete keep their places, so
        // the icons line up from row to row.
        if (!e.isDir())
            drawAction(0, QStringLiteral("arrow.down.circle"), Theme::muted());
        drawAction(1, QStringLiteral("pencil"), Theme::muted());
        drawAction(2, QStringLiteral("trash"), Theme::faint());
        p->restore();
    }

    // Acts on the release of the left button, with a single click. Returning true marks the event
    // as handled; false leaves it to the view.
    bool editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& opt, const QModelIndex& index) override
    {
        if (event->type() != QEvent::MouseButtonRelease)
            return false;
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() != Qt::LeftButton)
            return false;
        const SFFileEntry& e = m_model->entries.at(index.row());
        const QPoint pos = me->position().toPoint();
        // The folder check mirrors paint(): where no download icon is drawn, a click on the blank
        // slot does nothing.
        if (!e.isDir() && actionRect(opt.rect, 0).contains(pos))
            return m_act(index, DownloadAction), true;
        if (actionRect(opt.rect, 1).contains(pos))
            return m_act(index, RenameAction), true;
        if (actionRect(opt.rect, 2).contains(pos))
            return m_act(index, DeleteAction), true;
        // This is the left edge of the size column in paint(): 620 - 10 - 120 - 10 - 80 = 400 in a
        // 700 px row. A click on the icon or the name opens the entry, while one on the size or
        // the time does not.
        if (pos.x() < actionRect(opt.rect, 0).left() - 10 - 120 - 10 - 80)
            return m_act(index, OpenAction), true;
        return false;
    }

private:
    // Not owned. build() makes the model a child of the browser and the delegate a child of the
    // list view.
    SFFileModel* m_model;
    std::function<void(const QModelIndex&, int)> m_act;
};

// The list area: the drop target, tinted while a drag is over it.
class DropArea : public QStackedWidget {
public:
    bool tinted = false;

protected:
    void paintEvent(QPaintEvent* e) override
    {
        // The stack paints the tint behind its pages. It can show through the list because build()
        // turns off the background fill of the list's viewport.
        if (tinted) {
            QPainter p(this);
            p.fillRect(rect(), Theme::alpha(Theme::ok(), 0.05));
        }
        QStackedWidget::paintEvent(e);
    }
};

// Black at 85 % over the whole sheet; a click on it ends the preview.
class Overlay : public QWidget {
public:
    // build() sets this to closePreview(); while it is unset a click does nothing.
    std::function<void()> onClick;
    explicit Overlay(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Theme::alpha(Theme::black(), 217 / 255.0));
    }
    void mouseReleaseEvent(QMouseEvent*) override
    {
        if (onClick)
            onClick();
    }
};

} // namespace

// ---- rules -----------------------------------------------------------------------

QStringList SFFileBrowser::segments(const QString& path)
{
    // Splitting an empty string with KeepEmptyParts would give one empty segment, and the root
    // would then show an Up button and a nameless crumb. With this check the root has no segments,
    // and "a/b" has "a" and "b".
    if (path.isEmpty())
        return {};
    return path.split(QLatin1Char('/'), Qt::KeepEmptyParts);
}

QString SFFileBrowser::joinPath(const QString& folder, const QString& name)
{
    // Paths are relative to the volume and have no leading slash: at the root "x" stays "x", and
    // in folder "a" it becomes "a/x".
    return folder.isEmpty() ? name : folder + QLatin1Char('/') + name;
}

// Judges by the text after the last dot, in any letter case: "photo.PNG" counts as an image,
// "photo.png.gz" and a name without a dot do not. The content is not looked at, so previewAt()
// must still cope with data that fails to decode.
bool SFFileBrowser::isImage(const QString& name)
{
    static const QStringList ext = {"jpg", "jpeg", "png", "gif", "webp", "svg", "avif", "bmp", "ico"};
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    return ext.contains(name.mid(dot + 1).toLower());
}

// Turns seconds since the epoch into a short local time, or an empty string when there is no
// usable value.
QString SFFileBrowser::stamp(std::optional<double> mtime)
{
    // NaN would pass both comparisons, because comparing with it is false, hence the separate
    // isfinite() test. The upper bound also keeps the product with 1000 far inside the range of
    // qint64, so the conversion below is defined.
    if (!mtime || !std::isfinite(*mtime) || *mtime <= 0 || *mtime > 253402300799.0)
        return {};
    // Fractions of a second survive as milliseconds: 1.5 becomes 1500.
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(qint64(*mtime * 1000.0), QTimeZone::systemTimeZone());
    // The locale is fixed, so month names stay English whatever language the system uses.
    return QLocale(QLocale::English, QLocale::UnitedKingdom).toString(t, QStringLiteral("d MMM yy, HH:mm"));
}

ApiPath SFFileBrowser::listPath(const ApiPath& base, const QString& folder)
{
    return StoragePaths::files(base, folder);
}

ApiPath SFFileBrowser::uploadPath(const ApiPath& base, const QString& folder, const QString& fileName)
{
    return StoragePaths::upload(base, folder, fileName);
}

ApiPath SFFileBrowser::contentPath(const ApiPath& base, const QString& entryPath, bool download)
{
    return StoragePaths::content(base, entryPath, download);
}

// Keeps local files and drops links to other places as well as folders. A drop of one folder and
// two files uploads the two files; a drop of folders alone gives an empty list, which dropEvent()
// turns down.
QStringList SFFileBrowser::droppedFiles(const QList<QUrl>& urls)
{
    QStringList out;
    for (const QUrl& u : urls) {
        if (!u.isLocalFile())
            continue;
        const QString f = u.toLocalFile();
        if (QFileInfo(f).isDir())
            continue;
        out.append(f);
    }
    return out;
}

// ---- construction ------------------------------------------------------------------

SFFileBrowser::SFFileBrowser(const API& api, const ApiPath& base, const SFVolume& volume, QObject* longLived, QWidget* parent)
    : QDialog(parent), m_api(api), m_base(base), m_volume(volume), m_longLived(longLived), m_listScope(new RequestScope(this))
{
    ShownText::setWindowTitle(this, volume.name);
    setWindowModality(Qt::WindowModal);
    setFixedSize(700, 540);
    setAcceptDrops(true);
    // The widgets must exist before refresh() and load(), which use them without checking.
    // resizeEvent() likewise expects m_overlay; Qt holds the resize event of a hidden widget back
    // until it is shown, so setting the size above does not reach it too early.
    build();
    refresh();
    // The empty path is the volume's root.
    load(QString());
}

void SFFileBrowser::build()
{
    Theme::setBackground(this, Theme::surface());
    setAutoFillBackground(true);

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto* head = new QHBoxLayout;
    head->setContentsMargins(Pad, 10, Pad, 10);
    head->setSpacing(8);
    auto* folderIcon = new Label;
    folderIcon->setPixmap(Icons::pixmap(QStringLiteral("folder.fill"), Theme::ok(), 14, devicePixelRatioF()));
    head->addWidget(folderIcon);
    head->addWidget(Label::plain(m_volume.name, PGFont::system(13, QFont::DemiBold), Theme::text(), nullptr));
    head->addWidget(Label::plain(m_volume.mountPath, PGFont::mono(11), Theme::faint(), nullptr));
    head->addStretch(1);
    head->addWidget(new SFIconButton(QStringLiteral("xmark"), Theme::muted(), QStringLiteral("Close"), [this] { reject(); }));
    col->addLayout(head);
    col->addWidget(new SFDivider);

    auto* tools = new QHBoxLayout;
    tools->setContentsMargins(Pad, 6, Pad, 6);
    tools->setSpacing(6);
    auto* crumbStrip = new QScrollArea;
    crumbStrip->setFrameShape(QFrame::NoFrame);
    crumbStrip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    crumbStrip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    crumbStrip->setWidgetResizable(true);
    crumbStrip->setFixedHeight(30);
    crumbStrip->viewport()->setAutoFillBackground(false);
    ClearView::apply(crumbStrip);
    auto* crumbBox = new QWidget;
    crumbBox->setAutoFillBackground(false);
    m_crumbs = new QHBoxLayout(crumbBox);
    m_crumbs->setContentsMargins(0, 0, 0, 0);
    m_crumbs->setSpacing(4);
    crumbStrip->setWidget(crumbBox);
    tools->addWidget(crumbStrip, 1);
    m_upButton = new SFIconButton(QStringLiteral("arrow.up"), Theme::muted(), QStringLiteral("Up"), [this] { up(); });
    tools->addWidget(m_upButton);
    tools->addWidget(new SFIconButton(QStringLiteral("arrow.clockwise"), Theme::muted(), QStringLiteral("Refresh"),
                                      [this] { refreshListing(); }));
    tools->addWidget(new SFIconButton(QStringLiteral("folder.badge.plus"), Theme::muted(), QStringLiteral("New folder"),
                                      [this] { beginMkdir(); }));
    m_uploadButton = new PGButton(QStringLiteral("Upload"), PGButton::Kind::Lime, [this] { chooseUpload(); });
    m_uploadButton->setSymbol(QStringLiteral("square.and.arrow.up"));
    tools->addWidget(m_uploadButton);
    col->addLayout(tools);
    col->addWidget(new SFDivider);

    m_banner = new SFBanner(QString(), Theme::bad(), QStringLiteral("exclamationmark.triangle.fill"));
    auto* bannerBox = new QWidget;
    auto* bl = new QVBoxLayout(bannerBox);
    bl->setContentsMargins(Pad, 8, Pad, 0);
    bl->addWidget(m_banner);
    col->addWidget(bannerBox);
    // The banner remembers its padded wrapper, so refresh() can hide both. Hiding the banner alone
    // would leave the wrapper's 8 px top margin as a gap.
    m_banner->setProperty("box", QVariant::fromValue<QObject*>(bannerBox));

    auto* area = new DropArea;
    m_stack = area;
    m_listArea = area;
    // The order of the pages matters: refresh() picks them by number, 0 for the spinner, 1 for the
    // empty folder and 2 for the list.
    m_stack->addWidget(new SFSpinner);
    auto* empty = new QWidget;
    auto* el = new QVBoxLayout(empty);
    el->setContentsMargins(0, 40, 0, 40);
    el->setSpacing(4);
    auto* emptyIcon = new Label;
    emptyIcon->setPixmap(Icons::pixmap(QStringLiteral("folder"), Theme::faint(), 24, devicePixelRatioF()));
    el->addWidget(emptyIcon, 0, Qt::AlignHCenter);
    el->addWidget(Label::plain(QStringLiteral("Empty folder"), PGFont::system(13), Theme::muted(), nullptr), 0,
                  Qt::AlignHCenter);
    el->addWidget(Label::plain(QStringLiteral("Drag & drop files here, or use Upload."), PGFont::system(11),
                               Theme::faint(), nullptr),
                  0, Qt::AlignHCenter);
    el->addStretch(1);
    m_stack->addWidget(empty);
    m_model = new SFFileModel(this);
    m_list = new QListView;
    HeldItems::show(m_list, m_model);
    m_list->setUniformItemSizes(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setMouseTracking(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    ShownText::setAccessibleName(m_list, QStringLiteral("Files"));
    m_list->setItemDelegate(new FileDelegate(m_model, [this](const QModelIndex& i, int a) { rowAction(i, a); }, m_list));
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // Without a fill of its own the viewport lets the drop tint of the area behind it show.
    m_list->viewport()->setAutoFillBackground(false);
    ClearView::apply(m_list);
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](QPoint pos) {
        QModelIndex i = m_list->indexAt(pos);
        if (!i.isValid() && m_list->hasFocus() && m_list->currentIndex().isValid()) {
            // The menu key: the menu of the current row, at the row.
            i = m_list->currentIndex();
            pos = m_list->visualRect(i).center();
        }
        if (!i.isValid())
            return;
        // A new menu is made for each request and deletes itself on closing, so menus do not pile
        // up under the dialog.
        auto* menu = new Menu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        const bool dir = m_model->entries.at(i.row()).isDir();
        menu->addAction(QStringLiteral("Open"), this, [this, i] { rowAction(i, OpenAction); });
        if (!dir)
            menu->addAction(QStringLiteral("Download"), this, [this, i] { rowAction(i, DownloadAction); });
        menu->addAction(QStringLiteral("Rename"), this, [this, i] { rowAction(i, RenameAction); });
        menu->addAction(QStringLiteral("Delete"), this, [this, i] { rowAction(i, DeleteAction); });
        // The position is in viewport coordinates, both as the signal delivers it and as
        // visualRect() returns it, so it is mapped from the viewport and not from the list widget.
        menu->popup(m_list->viewport()->mapToGlobal(pos));
    });
    // Keyboard: Return opens, F2 renames, Delete deletes, Ctrl+S downloads.
    auto key = [this](const QKeySequence& seq, int action) {
        // WidgetShortcut limits the keys to the moments when the list itself has the focus, so
        // Delete or Return pressed in another control does not act on a row.
        auto* sc = new QShortcut(seq, m_list, nullptr, nullptr, Qt::WidgetShortcut);
        connect(sc, &QShortcut::activated, this, [this, action] {
            if (m_list->currentIndex().isValid())
                rowAction(m_list->currentIndex(), action);
        });
    };
    // Return and the keypad's Enter are different keys to Qt, so both are bound.
    key(QKeySequence(Qt::Key_Return), OpenAction);
    key(QKeySequence(Qt::Key_Enter), OpenAction);
    key(QKeySequence(Qt::Key_F2), RenameAction);
    key(QKeySequence(QKeySequence::Delete), DeleteAction);
    key(QKeySequence(Qt::CTRL | Qt::Key_S), DownloadAction);
    m_stack->addWidget(m_list);
    col->addWidget(m_stack, 1);
    col->addWidget(new SFDivider);

    m_footer = Label::plain(QString(), PGFont::system(10), Theme::faint(), nullptr);
    m_footer->setContentsMargins(Pad, 6, Pad, 6);
    col->addWidget(m_footer);

    // The overlay is a child of the dialog but in none of its layouts, so it can cover everything;
    // resizeEvent() gives it its size.
    auto* overlay = new Overlay(this);
    overlay->onClick = [this] { closePreview(); };
    m_overlay = overlay;
    auto* ol = new QVBoxLayout(overlay);
    ol->setContentsMargins(30, 30, 30, 30);
    ol->setSpacing(8);
    m_overlayImage = new Label;
    m_overlayImage->setAlignment(Qt::AlignCenter);
    // With the Ignored policy the pixmap's size does not feed back into the layout, so a large
    // image cannot ask for more room than the overlay has.
    m_overlayImage->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    ol->addWidget(m_overlayImage, 1);
    m_overlayName = Label::plain(QString(), PGFont::mono(11), Theme::muted(), nullptr);
    m_overlayName->setAlignment(Qt::AlignHCenter);
    ol->addWidget(m_overlayName);
    auto* close = new SFIconButton(QStringLiteral("xmark"), Theme::text(), QStringLiteral("Close"), [this] { closePreview(); });
    // The button stays out of the overlay's layout, so that it can float in the corner.
    // resizeEvent() finds it by its object name, which must match there.
    close->setParent(overlay);
    close->setObjectName(QStringLiteral("overlayClose"));
    overlay->hide();
}

// Keeps the overlay over the whole dialog and its close button 12 px from the top and right edges.
// With a button 24 px wide in the 700 px dialog, its left edge is at 700 - 12 - 24 = 664.
void SFFileBrowser::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    m_overlay->setGeometry(rect());
    if (auto* c = m_overlay->findChild<QWidget*>(QStringLiteral("overlayClose")))
        c->move(m_overlay->width() - 12 - c->sizeHint().width(), 12);
}

bool SFFileBrowser::eventFilter(QObject* watched, QEvent* event) { return QDialog::eventFilter(watched, event); }

// Carries the fields over to the widgets and starts no request, so it can be called after any
// change of state. Code that changes a field shown here must call it, or the dialog keeps showing
// the old state.
void SFFileBrowser::refresh()
{
    m_model->reset(m_entries, m_busy);
    // Loading takes precedence over the entries, because m_entries still holds the previous
    // listing until the new one arrives.
    m_stack->setCurrentIndex(m_loading ? 0 : m_entries.isEmpty() ? 1 : 2);
    // The cast holds because build() stores a DropArea in m_listArea; the field's own type does
    // not guarantee it.
    static_cast<DropArea*>(m_listArea)->tinted = m_dropping;
    m_listArea->update();
    m_banner->setVisible(m_problem.has_value());
    if (auto* box = qobject_cast<QWidget*>(m_banner->property("box").value<QObject*>()))
        box->setVisible(m_problem.has_value());
    if (m_problem)
        m_banner->setText(*m_problem);
    m_upButton->setVisible(!segments(m_path).isEmpty());
    m_uploadButton->setEnabled(!m_uploading);
    m_uploadButton->setBusy(m_uploading);
    const qsizetype n = m_entries.size();
    // The plural is dropped for exactly one entry: "0 items", "1 item", "2 items".
    m_footer->setText(QString::number(n) + QStringLiteral(" item") + (n == 1 ? QString() : QStringLiteral("s"))
                      + QStringLiteral(" \u00b7 listing capped at 5000 per folder"));
    refreshCrumbs();
    m_overlay->setVisible(m_preview.has_value());
    if (m_preview) {
        m_overlay->raise();
        const QPixmap px = QPixmap::fromImage(m_preview->second);
        // Takes 60 px off the width for the overlay's two margins and 90 px off the height for the
        // margins and the name line, which leaves 640 x 450. A 1600 x 900 image becomes 640 x 360,
        // and a small one is enlarged: 100 x 100 becomes 450 x 450.
        const QSize room = size() - QSize(60, 90);
        m_overlayImage->setPixmap(px.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        m_overlayName->setText(m_preview->first);
    }
}

// Rebuilds the whole trail from m_path. Crumbs hold a segment's position and not its path, so they
// must be made anew whenever m_path changes.
void SFFileBrowser::refreshCrumbs()
{
    while (QLayoutItem* item = m_crumbs->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            // This can run inside the click of one of these very buttons, by way of goToSegment(),
            // load() and refresh(). Deleting the button at once would destroy it while its handler
            // is still running, so it is hidden now and deleted later.
            w->deleteLater();
        }
        // takeAt() hands the layout item over to the caller. The widget is not part of it, and the
        // final stretch has no widget at all.
        delete item;
    }
    m_crumbs->addWidget(new SFIconButton(QStringLiteral("house"), Theme::muted(), QStringLiteral("Home"), [this] { goToSegment(-1); }));
    const QStringList segs = segments(m_path);
    for (int i = 0; i < segs.size(); ++i) {
        auto* chevron = new Label;
        chevron->setPixmap(Icons::pixmap(QStringLiteral("chevron.right"), Theme::faint(), 9, devicePixelRatioF()));
        m_crumbs->addWidget(chevron);
        // replace() below changes the string in place, so it works on a copy. A button reads a
        // single "&" as the mark of a shortcut letter; doubled, it is shown as it is, so "R&D" is
        // passed as "R&&D".
        QString title = segs.at(i);
        auto* b = new PGButton(title.replace(QLatin1Char('&'), QStringLiteral("&&")), PGButton::Kind::Quiet,
                               [this, i] { goToSegment(i); });
        m_crumbs->addWidget(b);
    }
    m_crumbs->addStretch(1);
}

// ---- listing and navigation ---------------------------------------------------------

void SFFileBrowser::load(const QString& folder)
{
    m_loading = true;
    m_problem.reset();
    refresh();
    // The previous listing is given up before the new request starts, so that a slow answer for an
    // earlier folder does not replace the later one.
    m_listScope->reset();
    QObject* owner = m_listScope->owner();
    // A folder holds as many entries as the server lists: read aside.
    m_api.getAside<SFFileList>(listPath(m_base, folder), owner, [this, folder](const Result<SFFileList>& r) {
        // A cancelled listing leaves m_loading set and does not emit listed().
        if (r.isCancelled())
            return;
        if (r.ok()) {
            m_entries = r.value().entries;
            // The server's own form of the path wins; without one, the requested folder is used.
            // m_entriesFolder records where the entries came from and is what a rename uses.
            m_path = r.value().path.value_or(folder);
            m_entriesFolder = m_path;
        } else {
            m_problem = SFNet::text(r.error(), QStringLiteral("Failed to list files"));
        }
        m_loading = false;
        refresh();
        // Emitted last, after success and failure alike, so that a reloadThen() callback finds
        // loading ended and the error set.
        emit listed();
    }, ErrorRule::ServiceConfig);
}

void SFFileBrowser::reloadThen(std::function<void()> then)
{
    // A listing of the folder shown now; `then` runs when it has ended.
    auto conn = std::make_shared<QMetaObject::Connection>();
    *conn = connect(this, &SFFileBrowser::listed, this, [conn, then] {
        // Disconnecting first makes this a one-time call; otherwise `then` would run again after
        // later listings.
        QObject::disconnect(*conn);
        then();
    });
    load(m_path);
}

// Goes to the parent: "a/b" becomes "a", and "a" becomes the empty path, the root. At the root it
// does nothing.
void SFFileBrowser::up()
{
    QStringList segs = segments(m_path);
    if (segs.isEmpty())
        return;
    segs.removeLast();
    load(segs.join(QLatin1Char('/')));
}

// Opens the folder behind a crumb; -1 is the house button. In "a/b/c", index 1 keeps the first two
// segments and lists "a/b", and index 2 lists the current folder again.
void SFFileBrowser::goToSegment(int index)
{
    if (index < 0)
        return load(QString());
    const QStringList segs = segments(m_path);
    load(segs.mid(0, index + 1).join(QLatin1Char('/')));
}

// Common end of the entry actions and uploads. Callers clear m_busy or m_uploading beforehand,
// because the refresh here draws that state. Without a problem m_problem is left alone, so the
// error of a failed reload stays visible after an action that itself succeeded.
void SFFileBrowser::finishAction(const QString& key, const std::optional<QString>& problem)
{
    if (problem)
        m_problem = *problem;
    refresh();
    emit actionFinished(key);
}

// ---- name dialogs ---------------------------------------------------------------------

void SFFileBrowser::beginMkdir()
{
    // The folder is fixed when the dialog opens, so the new folder goes there even if another
    // listing arrives before the name is entered.
    m_prompt = Prompt{Prompt::Kind::Mkdir, m_path, std::nullopt};
    showPromptDialog();
}

void SFFileBrowser::beginRename(const SFFileEntry& e)
{
    // Takes the folder that the entries came from along with a copy of the entry, so the later
    // request does not depend on what the list shows by then.
    m_prompt = Prompt{Prompt::Kind::Rename, m_entriesFolder, e};
    showPromptDialog();
}

// Expects m_prompt to be set, with an entry if it is a rename. open() returns at once; the answer
// arrives later in submitPrompt() or cancelPrompt().
void SFFileBrowser::showPromptDialog()
{
    if (property("noDialogs").toBool()) // tests answer through submitPrompt()
        return;
    auto* d = new QInputDialog(this);
    d->setAttribute(Qt::WA_DeleteOnClose);
    const bool rename = m_prompt->kind == Prompt::Kind::Rename;
    ShownText::setWindowTitle(d, rename ? QStringLiteral("Rename") : QStringLiteral("New folder"));
    d->setLabelText(rename ? QStringLiteral("Rename to:") : QStringLiteral("New folder name:"));
    d->setOkButtonText(rename ? QStringLiteral("Rename") : QStringLiteral("Create"));
    d->setInputMode(QInputDialog::TextInput);
    // The current name counts as unchanged until it is edited; a name longer
    // than the field holds is replaced whole by what the user types, never
    // sent back cut.
    QPointer<QLineEdit> field = d->findChild<QLineEdit*>();
    if (field) {
        FieldText::setTooLong(field, FieldText::TooLong::Replace);
        FieldText::fill(field, rename ? m_prompt->entry->name : QString());
    }
    connect(d, &QInputDialog::textValueSelected, this,
            [this, field](const QString& t) { submitPrompt(field ? FieldText::value(field) : t); });
    connect(d, &QDialog::rejected, this, [this] { cancelPrompt(); });
    d->open();
}

void SFFileBrowser::cancelPrompt() { m_prompt.reset(); }

// The prompt is copied and cleared before the work starts, so one prompt gives at most one
// request, and a second call finds nothing to do. The entry is read for a rename alone, since
// beginMkdir() leaves it empty.
void SFFileBrowser::submitPrompt(const QString& text)
{
    if (!m_prompt)
        return;
    const Prompt p = *m_prompt;
    m_prompt.reset();
    if (p.kind == Prompt::Kind::Mkdir)
        mkdirIn(p.folder, text);
    else
        renameAt(p.folder, *p.entry, text);
}

namespace {
} // namespace

// An empty or blank name ends here without a request and without actionFinished(). Otherwise the
// spaces around the name are removed: " b " in folder "a" asks for "a/b".
void SFFileBrowser::mkdirIn(const QString& folder, const QString& text)
{
    const QString name = Text::trimHorizontal(text);
    if (name.isEmpty())
        return;
    m_busy = QStringLiteral("mkdir");
    m_problem.reset();
    refresh();
    QPointer<SFFileBrowser> self(this);
    m_api.call<HttpReply>(StoragePaths::mkdir(m_base), QStringLiteral("POST"),
                QJsonObject{{"path", joinPath(folder, name)}}, m_longLived, [self](const HttpResult& r) {
                    if (!self)
                        return;
                    if (!r.ok()) {
                        self->m_busy.reset();
                        return self->finishAction(QStringLiteral("mkdir"), SFNet::text(r.error(), QStringLiteral("Failed to create folder")));
                    }
                    // m_busy stays set until the new listing has ended. The inner callback uses
                    // self unchecked, because it runs from the browser's own signal. The folder
                    // listed is the one shown now, which need not be the one the request was for.
                    self->reloadThen([self] {
                        self->m_busy.reset();
                        self->finishAction(QStringLiteral("mkdir"), std::nullopt);
                    });
                }, ErrorRule::ServiceConfig);
}

// An unchanged name is dropped like an empty one, so pressing Rename without an edit sends
// nothing. Both paths use the same folder: "a.txt" renamed to "b.txt" in "docs" sends "docs/a.txt"
// and "docs/b.txt".
void SFFileBrowser::renameAt(const QString& folder, const SFFileEntry& e, const QString& text)
{
    const QString name = Text::trimHorizontal(text);
    if (name.isEmpty() || name == e.name)
        return;
    m_busy = e.name;
    m_problem.reset();
    refresh();
    QPointer<SFFileBrowser> self(this);
    m_api.call<HttpReply>(StoragePaths::rename(m_base), QStringLiteral("POST"),
                QJsonObject{{"from", joinPath(folder, e.name)}, {"to", joinPath(folder, name)}}, m_longLived,
                [self](const HttpResult& r) {
                    if (!self)
                        return;
                    if (!r.ok()) {
                        // Cleared before finishAction(), whose refresh would otherwise still draw
                        // the hourglass. A refused rename does not list the folder again.
                        self->m_busy.reset();
                        return self->finishAction(QStringLiteral("rename"), SFNet::text(r.error(), QStringLiteral("Rename failed")));
                    }
                    self->reloadThen([self] {
                        self->m_busy.reset();
                        self->finishAction(QStringLiteral("rename"), std::nullopt);
                    });
                }, ErrorRule::ServiceConfig);
}

// ---- entry actions --------------------------------------------------------------------

void SFFileBrowser::rowAction(const QModelIndex& index, int action)
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return;
    // A copy and not a reference, because a new listing replaces m_entries.
    const SFFileEntry e = m_entries.at(index.row());
    switch (action) {
    case OpenAction: openEntry(e); break;
    case DownloadAction:
        // Ctrl+S arrives here for folders too, as the shortcut does not look at the entry, so the
        // check is needed in addition to those of the menu and the delegate.
        if (!e.isDir())
            download(e);
        break;
    case RenameAction: beginRename(e); break;
    case DeleteAction: askDelete(e); break;
    }
}

// Folders are listed, images within PreviewLimit are previewed, and the rest is downloaded, larger
// images included. An image of unknown size is tried as a preview, since previewAt() passes the
// same limit to the transfer.
void SFFileBrowser::openEntry(const SFFileEntry& e)
{
    if (e.isDir())
        return load(fullPath(e));
    if (isImage(e.name) && (!e.size || *e.size <= double(PreviewLimit)))
        return previewAt(fullPath(e), e.name);
    download(e);
}

void SFFileBrowser::previewAt(const QString& entryPath, const QString& name)
{
    m_busy = name;
    refresh();
    // The transfer is given the browser as its owner and not m_longLived: a preview is of no use
    // once the dialog is gone.
    auto* t = SFTransfer::fetch(m_api, contentPath(m_base, entryPath, false), PreviewLimit, this);
    connect(t, &SFTransfer::finished, this, [this, t, name](const std::optional<APIError>& e) {
        m_busy.reset();
        if (e && t->isTooLarge())
            return finishAction(QStringLiteral("preview"), QStringLiteral("Preview failed"));
        if (e)
            return finishAction(QStringLiteral("preview"), SFNet::text(*e, QStringLiteral("Preview failed")));
        // The buffer reads from this array without copying it, so the array must stay in place
        // until the image has been decoded.
        QByteArray bytes = t->body();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        // Bounds the memory of the decoded image, which the size of the file says little about. A
        // picture above the limit comes back null and is reported as a failed preview. The setting
        // is static in Qt, so it stays in force for other readers in the process.
        reader.setAllocationLimit(ImageAllocationMB);
        const QImage image = reader.read();
        if (image.isNull())
            return finishAction(QStringLiteral("preview"), QStringLiteral("Preview failed"));
        // Set before finishAction(), whose refresh brings up the overlay.
        m_preview = std::make_pair(name, image);
        finishAction(QStringLiteral("preview"), std::nullopt);
    });
}

// Releases the image; refresh() hides the overlay because m_preview is empty.
void SFFileBrowser::closePreview()
{
    m_preview.reset();
    refresh();
}

// Path and name are taken now, so the confirmed deletion hits the entry named in the question even
// if the list has changed. For a folder "logs" the title reads: Delete "logs" and everything
// inside it?
void SFFileBrowser::askDelete(const SFFileEntry& e)
{
    const QString entryPath = fullPath(e);
    const QString title = QStringLiteral("Delete \"") + e.name + QStringLiteral("\"")
        + (e.isDir() ? QStringLiteral(" and everything inside it") : QString()) + QStringLiteral("?");
    QPointer<SFFileBrowser> self(this);
    const QString name = e.name;
    Confirmer::confirm(this, {title, QStringLiteral("This cannot be undone."), QStringLiteral("Delete"), true}, this,
                       [self, entryPath, name] {
                           if (self)
                               self->removeAt(entryPath, name);
                       });
}

// Sends the request without asking; askDelete() does the asking. As with a rename, the row keeps
// its hourglass until the listing that follows has ended, and a failure leaves the list as it was.
void SFFileBrowser::removeAt(const QString& entryPath, const QString& name)
{
    m_busy = name;
    m_problem.reset();
    refresh();
    QPointer<SFFileBrowser> self(this);
    m_api.call<HttpReply>(StoragePaths::file(m_base, entryPath), QStringLiteral("DELETE"),
                std::nullopt, m_longLived, [self](const HttpResult& r) {
                    if (!self)
                        return;
                    if (!r.ok()) {
                        self->m_busy.reset();
                        return self->finishAction(QStringLiteral("delete"), SFNet::text(r.error(), QStringLiteral("Delete failed")));
                    }
                    self->reloadThen([self] {
                        self->m_busy.reset();
                        self->finishAction(QStringLiteral("delete"), std::nullopt);
                    });
                }, ErrorRule::ServiceConfig);
}

void SFFileBrowser::download(const SFFileEntry& e)
{
    downloadAt(fullPath(e), e.name);
}

void SFFileBrowser::downloadAt(const QString& entryPath, const QString& name)
{
    QPointer<SFFileBrowser> self(this);
    // The API, the base path and the owner are copied for the callback, so it can run without
    // reading the browser's fields before self has been checked.
    const API api = m_api;
    QPointer<QObject> owner = m_longLived;
    FileChooser::current()->chooseSave({SFFileName::safe(name), {}}, this,
                                       [self, base = m_base, entryPath, name, api, owner](const QString& file) {
        // An empty file name means that nothing was chosen. Without an owner there is nothing to
        // hold the transfer, so it is not started.
        if (!self || file.isEmpty() || !owner)
            return;
        // Made once a file is chosen (the entry's path can be long).
        const ApiPath path = contentPath(base, entryPath, true);
        self->m_busy = name;
        self->refresh();
        // The entry's row spinner is the only sign of a running download.
        auto* t = SFTransfer::download(api, path, file, owner);
        // The browser is the context of the connection. Once it is destroyed Qt drops the
        // connection, which is why self needs no check inside.
        QObject::connect(t, &SFTransfer::finished, self.data(), [self](const std::optional<APIError>& e) {
            self->m_busy.reset();
            self->finishAction(QStringLiteral("download"),
                               e ? std::optional<QString>(SFNet::text(*e, QStringLiteral("Download failed"))) : std::nullopt);
        });
    });
}

// ---- uploads --------------------------------------------------------------------------

void SFFileBrowser::chooseUpload()
{
    SFPanels::open(this, this, [this](const QStringList& files) {
        if (!files.isEmpty())
            upload(files);
    });
}

// Starts one batch for the chosen or dropped files. Without m_longLived there is no owner for it
// and nothing happens. The Upload button stays disabled until the listing after the batch has
// ended.
void SFFileBrowser::upload(const QStringList& files)
{
    if (!m_longLived)
        return;
    m_uploading = true;
    m_problem.reset();
    refresh();
    // Every file of the batch goes into the folder it started in.
    QList<SFUploadBatch::Item> items;
    for (const QString& f : files)
        items.append({f, uploadPath(m_base, m_path, QFileInfo(f).fileName())});
    // The Upload button's spinner is the only sign of a running batch.
    auto* batch = new SFUploadBatch(m_api, items, m_longLived);
    connect(batch, &SFUploadBatch::finished, this, [this](const std::optional<APIError>& e) {
        // The folder is listed again either way (files sent before a
        // failure stay on the volume), then the error is shown.
        const std::optional<QString> text = e ? std::optional<QString>(SFNet::text(*e, QStringLiteral("Upload failed")))
                                              : std::nullopt;
        QPointer<SFFileBrowser> self(this);
        // The error waits in `text` until the listing has ended, because load() clears m_problem;
        // set earlier, it would be wiped before the user could read it.
        reloadThen([self, text] {
            self->m_uploading = false;
            self->finishAction(QStringLiteral("upload"), text);
        });
    });
    // Started after the connection is made, so that a batch that ends at once is still noticed.
    batch->start();
}

// ---- drag and drop ----------------------------------------------------------------------

void SFFileBrowser::dragEnterEvent(QDragEnterEvent* e)
{
    // Links to other places pass this test as well; droppedFiles() sorts them out at the drop.
    // Without accepting here, Qt would not deliver the drop to the dialog.
    if (e->mimeData()->hasUrls()) {
        m_dropping = true;
        refresh();
        e->acceptProposedAction();
    }
}

void SFFileBrowser::dragLeaveEvent(QDragLeaveEvent* e)
{
    // Takes the tint away when the drag goes elsewhere; a drop clears the flag for itself.
    m_dropping = false;
    refresh();
    QDialog::dragLeaveEvent(e);
}

void SFFileBrowser::dropEvent(QDropEvent* e)
{
    m_dropping = false;
    const QStringList files = droppedFiles(e->mimeData()->urls());
    if (files.isEmpty()) {
        e->ignore();
        // Removes the tint here, because the other path leaves that to the refresh in upload().
        refresh();
        return;
    }
    e->acceptProposedAction();
    upload(files);
}
