#include "user/tabs/previews/SCPreviewRows.h"
#include "kit/ShownText.h"

#include "core/Timers.h"
#include "core/previews/PreviewRows.h"
#include "kit/Theme.h"

#include <QAbstractItemModel>
#include <QPainter>

namespace {
// Rows built at most before the cache starts again (a screenful is a few dozen).
constexpr int BuiltMost = 256;
} // namespace

SCPreviewRows::SCPreviewRows(PreviewRows* model, QWidget* parent)
    : ScrollRows(parent), m_model(model), m_now(Timers::current()->now())
{
    setObjectName(QStringLiteral("previewList"));
    ShownText::setAccessibleName(this, QStringLiteral("Previews"));
    // Built rows describe the model's rows as they were: forget them first.
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { forget(); });
    connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] { forget(); });
    connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this, [this] { forget(); });
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this] { forget(); });
    connect(model, &QAbstractItemModel::dataChanged, this, [this] { forget(); });
    follow(model);
    Timers::current()->after(RedrawMs, this, [this] { tick(); });
    reset();
}

void SCPreviewRows::forget() { m_built.clear(); }

void SCPreviewRows::tick()
{
    m_now = Timers::current()->now();
    // A badge's new text may change its width and so the wrapping.
    forget();
    reset();
    Timers::current()->after(RedrawMs, this, [this] { tick(); });
}

void SCPreviewRows::setBusy(const QSet<qint64>& busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    forget();
    reset();
}

const SCPreviewRow& SCPreviewRows::built(int row) const
{
    auto it = m_built.find(row);
    if (it != m_built.end())
        return it->second;
    if (int(m_built.size()) >= BuiltMost)
        m_built.clear();
    const SCPreview& p = m_model->at(row).preview;
    return m_built.emplace(row, SCPreviewRow(p, m_busy.contains(p.prNumber), m_now)).first->second;
}

int SCPreviewRows::indexOf(qint64 prNumber) const { return m_model->rowOf(prNumber); }

const SCPreviewRow* SCPreviewRows::row(qint64 prNumber) const
{
    const int i = indexOf(prNumber);
    return i < 0 ? nullptr : &built(i);
}

void SCPreviewRows::pressButton(qint64 prNumber, const QString& key)
{
    const int i = indexOf(prNumber);
    if (i >= 0)
        press(i, built(i).partOf(key));
}

QRect SCPreviewRows::itemRect(qint64 prNumber, const QString& key) const
{
    const int i = indexOf(prNumber);
    if (i < 0)
        return {};
    return parts(i).value(built(i).partOf(key)).rect;
}

int SCPreviewRows::rowCount() const { return m_model->rowCount(); }

int SCPreviewRows::rowHeight(int row) const
{
    const int width = viewport()->width();
    if (width != m_heightsWidth) {
        m_heights.clear();
        m_heightsWidth = width;
    }
    // Rows of one shape are of one height: its buttons, its optional lines
    // and the expiry text (the only label that is not fixed).
    const PreviewRows::Line& line = m_model->at(row);
    const PreviewsModel::Items& i = line.items;
    const SCPreview& p = line.preview;
    QString shape;
    shape.reserve(32);
    for (bool bit : {i.domains, i.extend, i.open, i.viewPr, i.merge, i.createPr, p.prTitle && !p.prTitle->isEmpty(),
                     p.commitHash.has_value()})
        shape += bit ? QLatin1Char('1') : QLatin1Char('0');
    if (line.expires) {
        const qint64 ms = m_now.msecsTo(*line.expires);
        const qint64 s = ms / 1000;
        shape += ms > 0 ? QStringLiteral("%1h%2m").arg(s / 3600).arg((s % 3600) / 60) : QStringLiteral("-");
    }
    auto it = m_heights.constFind(shape);
    int h = it != m_heights.constEnd() ? *it : m_heights.insert(shape, built(row).height(width)).value();
    // A rule above every row but the first.
    return h + (row > 0 ? 1 : 0);
}

QList<ScrollRows::Part> SCPreviewRows::partsOf(int row, int width) const
{
    QList<Part> parts = built(row).parts(width);
    if (row > 0)
        for (Part& p : parts)
            p.rect.translate(0, 1);
    return parts;
}

void SCPreviewRows::paintRow(QPainter& p, int row, const QRect& rect)
{
    QRect body = rect;
    if (row > 0) {
        p.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), Theme::border());
        body.setTop(rect.top() + 1);
    }
    built(row).paint(p, body, devicePixelRatioF());
}

void SCPreviewRows::pressed(int row, int part)
{
    const QString key = built(row).keyOf(part);
    // The preview is read now: a press always reaches the one the row shows.
    const SCPreview p = m_model->at(row).preview;
    if (!key.isEmpty() && m_press)
        m_press(p, key);
}
