/*
 * Collects a port and an optional name, posts them and reports the outcome through the close
 * callback. Typing in the port field runs refresh(), which enables the add button only while
 * portValue() accepts the text and no request is running. add() sets m_adding, sends the request
 * and leaves the sheet open; the reply either calls close(true) or puts an error in the sheet for
 * another try. The reply may arrive after the sheet is gone, so it works through a guarded pointer
 * and its own copy of the callback.
 */
#include "user/tabs/servicecore/SCAddPortSheet.h"
#include "kit/ShownText.h"

#include "core/Call.h"
#include "core/Text.h"
#include "kit/controls/Label.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/GhostButton.h"
#include "kit/controls/PrimaryButton.h"
#include "kit/feedback/Spinner.h"
#include "kit/feedback/StatusLine.h"
#include "core/servicecore/SCDomainsModel.h"
#include "kit/controls/PGField.h"

#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <limits>

SCAddPortSheet::SCAddPortSheet(const Captions& c, const API& api, const ApiPath& path, QObject* owner,
                               std::function<void(bool)> close, QWidget* parent)
    : PGSheet(c.title, std::nullopt, Width, parent), m_api(api), m_path(path), m_owner(owner), m_close(std::move(close))
{
    auto* portBlock = new QWidget(this);
    auto* portColumn = new QVBoxLayout(portBlock);
    portColumn->setContentsMargins(0, 0, 0, 0);
    portColumn->setSpacing(5);
    portColumn->addWidget(Label::plain(c.portLabel, PGFont::system(11), Theme::muted(), portBlock));
    m_port = new QLineEdit(portBlock);
    ShownText::setPlaceholder(m_port, c.portPlaceholder);
    ShownText::setAccessibleName(m_port, c.portLabel);
    PGField::compact(m_port, true);
    portColumn->addWidget(m_port);
    portColumn->addWidget(Label::plain(QStringLiteral("The port your app listens on inside the container"),
                                       PGFont::system(10), Theme::faint(), portBlock));
    addContent(portBlock);

    auto* labelBlock = new QWidget(this);
    auto* labelColumn = new QVBoxLayout(labelBlock);
    labelColumn->setContentsMargins(0, 0, 0, 0);
    labelColumn->setSpacing(5);
    labelColumn->addWidget(Label::plain(c.labelLabel, PGFont::system(11), Theme::muted(), labelBlock));
    m_name = new QLineEdit(labelBlock);
    ShownText::setPlaceholder(m_name, c.labelPlaceholder);
    ShownText::setAccessibleName(m_name, c.labelLabel);
    PGField::compact(m_name, false);
    labelColumn->addWidget(m_name);
    addContent(labelBlock);

    m_errLine = new StatusLine(this);
    addContent(m_errLine);

    if (c.footer) {
        // The text is kept beside the label so that footerText() can return it; without a footer
        // it stays empty.
        m_footer = *c.footer;
        addFooter(Label::plain(*c.footer, PGFont::system(10), Theme::faint(), this));
    }
    // Escape and the window's close take the Cancel path: close(false).
    m_cancel = new GhostButton(QStringLiteral("Cancel"), this);
    connect(m_cancel, &QAbstractButton::clicked, this, [this] {
        if (m_close)
            m_close(false);
    });
    addFooter(m_cancel);
    setCancelButton(m_cancel);
    m_spinner = new Spinner(12, this);
    m_spinner->hide();
    addFooter(m_spinner);
    m_add = new PrimaryButton(QStringLiteral("Add Domain"), this);
    connect(m_add, &QAbstractButton::clicked, this, [this] { add(); });
    addFooter(m_add);

    // Only the port is watched, because the name is optional and has no bearing on whether adding
    // is possible.
    connect(m_port, &QLineEdit::textChanged, this, [this] { refresh(); });
    // Sets the starting state: with an empty port field the add button is disabled.
    refresh();
}

// Reads an optional sign followed by ASCII digits as a signed 64-bit integer; any other character,
// spaces included, gives nullopt. For "42" the accumulator goes 0, -4, -42 and is negated at the
// end, while "-42" returns it as it stands.
std::optional<qint64> SCAddPortSheet::portValue(QStringView text)
{
    qsizetype i = 0;
    bool negative = false;
    if (!text.isEmpty() && (text.at(0) == QLatin1Char('+') || text.at(0) == QLatin1Char('-'))) {
        negative = text.at(0) == QLatin1Char('-');
        i = 1;
    }
    // Rejects both empty text and a lone sign, which would otherwise read as 0.
    if (i >= text.size())
        return std::nullopt;
    // Accumulate as a negative number so that the 64-bit minimum fits.
    qint64 v = 0;
    for (; i < text.size(); ++i) {
        const char16_t ch = text.at(i).unicode();
        if (ch < u'0' || ch > u'9')
            return std::nullopt;
        const int d = ch - u'0';
        // Tests before multiplying, since signed overflow is undefined. With v at
        // -922337203685477580, a next digit of 8 reaches the minimum exactly and passes; for 9 the
        // bound becomes -922337203685477579, so v lies below it and the text is rejected.
        if (v < (std::numeric_limits<qint64>::min() + d) / 10)
            return std::nullopt;
        v = v * 10 - d;
    }
    if (negative)
        return v;
    // The minimum has no positive counterpart in 64 bits, so negating it would overflow;
    // 9223372036854775808 without a minus sign is therefore refused.
    if (v == std::numeric_limits<qint64>::min())
        return std::nullopt;
    return -v;
}

bool SCAddPortSheet::canAdd() const { return !m_adding && portValue(m_port->text()).has_value(); }

QString SCAddPortSheet::footerText() const { return m_footer; }

void SCAddPortSheet::add()
{
    // A second call while a request is running returns here, so one sheet does not post twice at
    // once.
    if (m_adding)
        return;
    const auto port = portValue(Text::trimHorizontal(m_port->text()));
    if (!port)
        return;
    m_adding = true;
    // Clears the previous failure before refresh(), so an old error is not shown beside the
    // running spinner.
    m_err.reset();
    refresh();

    QJsonObject body{{QStringLiteral("port"), *port}};
    const QString name = Text::trimHorizontal(m_name->text());
    // A blank name is left out of the body instead of being sent as an empty string.
    if (!name.isEmpty())
        body.insert(QStringLiteral("name"), name);

    // The reply is tied to m_owner, not to the sheet, and so can run after the sheet is deleted.
    // The lambda therefore captures no raw this, and the copied callback lets a success be
    // reported even then.
    const QPointer<SCAddPortSheet> self(this);
    const std::function<void(bool)> close = m_close;
    m_api.send(m_path, QStringLiteral("POST"), body, m_owner)->then(m_owner, [self, close](const HttpResult& r) {
        // Two kinds of failure meet here: a request that gave no response supplies its own error,
        // and a response that arrived is judged by API::check(). An empty optional means success.
        const std::optional<APIError> error = r.ok() ? API::check(r.value()) : std::optional<APIError>(r.error());
        if (!error) {
            if (close)
                close(true);
            // The callback may have destroyed the sheet, so the guarded pointer is tested after
            // the call, not before it.
            if (self) {
                self->m_adding = false;
                self->refresh();
            }
            return;
        }
        if (!self)
            return;
        const QString text = error->text();
        // An error without text still needs a visible message, hence the fixed fallback.
        self->m_err = text.isEmpty() ? QStringLiteral("Failed to add domain") : text;
        self->m_adding = false;
        self->refresh();
    });
}

// Derives the error line, button and spinner from m_err, m_adding and the port text, so code that
// changes either member must call this afterwards.
void SCAddPortSheet::refresh()
{
    m_errLine->setError(m_err);
    m_add->setEnabled(canAdd());
    m_add->setText(m_adding ? QStringLiteral("Adding…") : QStringLiteral("Add Domain"));
    m_spinner->setVisible(m_adding);
}
