/*
 * Lists the systems of one kind, Linux or Windows, and starts creating the one clicked. Both kinds
 * share the row layout and differ in picture, detail line, note and model call. Each row remembers
 * the text the model puts in `busy` while that row's system is being created. refresh() compares
 * the two to decide which spinner shows, and turns all rows off while anything runs.
 */
#include "user/create/CMOsPage.h"
#include "kit/ShownText.h"

#include "core/create/CreateMenuModel.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "kit/controls/ElideLabel.h"
#include "kit/feedback/PGBusy.h"
#include "user/create/CMColor.h"
#include "user/create/CMHeader.h"
#include "user/create/CMRowButton.h"
#include "user/create/CMScroll.h"
#include "user/create/CMText.h"
#include "user/create/CMWindowsMark.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include "kit/controls/Label.h"
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The 36 px picture of a row: a distribution's emoji (or, where no font draws
// it, the label's first letter) on a faint plate, or the Windows mark on blue.
class Picture : public QWidget {
public:
    Picture(const QString& emoji, const QString& label, QWidget* parent)
        : QWidget(parent), m_emoji(emoji), m_label(label)
    {
        setFixedSize(36, 36);
    }
    // Passing just a parent makes the Windows picture; the mark is a child widget, so paintEvent()
    // draws only the plate for it.
    explicit Picture(QWidget* parent) : QWidget(parent), m_windows(true)
    {
        setFixedSize(36, 36);
        auto* box = new QHBoxLayout(this);
        // 36 px less 10 on either side leaves 16, the size of the mark.
        box->setContentsMargins(10, 10, 10, 10);
        box->addWidget(new CMWindowsMark(16, this));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, true);
        Theme::drawRounded(p, QRectF(rect()), 8,
                           m_windows ? Theme::alpha(CMColor::blue(), 0.1) : Theme::alpha(Theme::white(), 0.04), QColor());
        if (m_windows)
            return;
        const QFont emoji = PGFont::system(17);
        // Most emoji take two UTF-16 units, so the font is asked about the whole code point. The
        // test looks at the first one only; an empty emoji goes straight to the letter.
        const QList<uint> scalars = m_emoji.toUcs4();
        if (!scalars.isEmpty() && QFontMetricsF(emoji).inFontUcs4(scalars.first())) {
            p.setFont(emoji);
            p.drawText(rect(), Qt::AlignCenter, m_emoji);
            return;
        }
        p.setFont(PGFont::system(15, QFont::DemiBold));
        p.setPen(CMColor::zinc300());
        p.drawText(rect(), Qt::AlignCenter, m_label.left(1));
    }

private:
    QString m_emoji;
    QString m_label;
    bool m_windows = false;
};

// Puts one brighter word between two dim pieces of text. Each piece is escaped, so the "&" in
// "install & configure" shows as itself; the colour %1 serves both dim pieces.
QString noteHtml(const QString& before, const QString& word, const QString& after)
{
    // One arg() call with all the values fills the places in a single pass, so a % inside a text
    // is not taken for another place.
    return QStringLiteral("<span style=\"color:%1\">%2</span><span style=\"color:%3\">%4</span>"
                          "<span style=\"color:%1\">%5</span>")
        .arg(CMColor::zinc600().name(), before.toHtmlEscaped(), CMColor::zinc400().name(), word.toHtmlEscaped(),
             after.toHtmlEscaped());
}

} // namespace

QString CMOsPage::windowsDetail(bool free)
{
    return free ? QStringLiteral("Evaluation \u2014 free ~180 days") : QStringLiteral("Needs your own license key");
}

CMOsPage::CMOsPage(CreateMenuModel* model, Kind kind, QWidget* parent) : CMPage(model, parent), m_kind(kind)
{
    const bool isLinux = kind == Kind::Linux;
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(new CMHeader(isLinux ? QStringLiteral("Choose an operating system")
                                      : QStringLiteral("Choose a Windows version"),
                                [this] { m_model->back(); }, nullptr, this));
    // Rows and note go into this one widget, which is handed to the scroll area at the end, so the
    // note scrolls along with the rows.
    auto* content = new QWidget;
    auto* list = new QVBoxLayout(content);
    list->setContentsMargins(8, 8, 8, 8);
    list->setSpacing(2);

    // Builds one row and records it. `picture` and `detail` arrive without a parent and are given
    // to the row here, so neither may be null. `busyKind` must match the model's busy text
    // exactly, or the row's spinner won't show.
    auto addRow = [&](const QString& label, bool isDefault, QWidget* picture, Label* detail, const QString& busyKind,
                      std::function<void()> action) {
        auto* row = new CMRowButton(10, content);
        ShownText::setAccessibleName(row, label);
        QHBoxLayout* h = row->content();
        picture->setParent(row);
        h->addWidget(picture);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(1);
        auto* head = new QHBoxLayout;
        head->setSpacing(8);
        head->addWidget(CMText::label(label, 13, CMColor::zinc200(), row, QFont::Medium));
        if (isDefault)
            head->addWidget(CMText::label(QStringLiteral("default"), 10, CMColor::emerald(), row));
        // Keeps the label and the "default" mark together at the left.
        head->addStretch(1);
        texts->addLayout(head);
        detail->setParent(row);
        texts->addWidget(detail);
        h->addLayout(texts, 1);
        auto* busy = new PGBusy(row);
        // Hidden explicitly, because busyRow() reads this flag to tell which row is working.
        busy->hide();
        h->addWidget(busy);
        connect(row, &QAbstractButton::clicked, this, std::move(action));
        list->addWidget(row);
        m_rows << Row{row, busy, busyKind};
    };
    if (isLinux) {
        for (const CMBlankOS& os : CMBlankOS::all()) {
            Label* detail = CMText::line(os.image, PGFont::mono(11), CMColor::zinc500(), nullptr);
            // `os` is captured by value: the click comes long after the loop's reference has
            // ended.
            addRow(os.label, os.isDefault, new Picture(os.emoji, os.label, nullptr), detail,
                   QStringLiteral("blank:") + os.id, [this, os] { m_model->createBlank(os); });
        }
    } else {
        for (const CMWinOS& os : CMWinOS::all()) {
            Label* detail = CMText::label(windowsDetail(os.free), 11, CMColor::zinc500(), nullptr);
            // The kind is the prefix plus the system's id, so an id "x" would be matched by
            // "win:x" here and by "blank:x" on the Linux page.
            addRow(os.label, os.isDefault, new Picture(nullptr), detail, QStringLiteral("win:") + os.id,
                   [this, os] { m_model->createWindows(os); });
        }
    }
    m_note = new Label(content);
    // The note is built from coloured spans, which would appear as raw tags in plain text.
    m_note->setTextFormat(Qt::RichText);
    m_note->setWordWrap(true);
    m_note->setFont(PGFont::system(11));
    m_note->setContentsMargins(8, 8, 8, 8);
    m_note->setText(isLinux ? noteHtml(QStringLiteral("Starts a bare container kept alive in the background. Open the "),
                                     QStringLiteral("Terminal"),
                                     QStringLiteral(" tab to install & configure (apt/apk). Your changes persist "
                                                    "across restarts."))
                          : noteHtml(QStringLiteral("Boots a real Windows VM (QEMU/KVM). First install ~15-30 min. "
                                                    "Connect via "),
                                     QStringLiteral("Remote Desktop"),
                                     QStringLiteral(" or the web console. 4GB RAM / 2 vCPU / 64GB disk default.")));
    list->addWidget(m_note);
    col->addWidget(new CMScroll(360, 0, content, this));
    // Brings the new rows in line with work that may already be running when the page is made.
    refresh();
}

QList<CMRowButton*> CMOsPage::rows() const
{
    QList<CMRowButton*> out;
    for (const Row& r : m_rows)
        out << r.button;
    return out;
}

// Gives the index of the first row with its spinner on, or -1 when none has. It reads what
// refresh() last set, not the model, so it is as current as the last refresh.
int CMOsPage::busyRow() const
{
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        if (!m_rows.at(i).busy->isHidden())
            return int(i);
    return -1;
}

QString CMOsPage::noteText() const
{
    return m_note->text();
}

void CMOsPage::refresh()
{
    // Any work counts, also that of another page: while `busy` holds an "app:" text, all rows are
    // off but no spinner shows, since the kinds here start with "blank:" or "win:".
    const bool busy = m_model->busy.has_value();
    for (const Row& r : std::as_const(m_rows)) {
        r.button->setEnabled(!busy);
        // An empty optional equals no string, so the spinners go away once the model is idle.
        r.busy->setVisible(m_model->busy == r.kind);
    }
}
