/*
 * Loads, edits and saves the edge protection settings of a service, with its scan card underneath.
 * The form f holds the edited state, and control runs in a circle: a widget reports a change, a
 * setter writes it into f, and refresh copies f back into the widgets. The two free-text fields
 * write to f without a refresh, so typing is not disturbed. Each time the tab is shown it loads
 * again, and save sends a body built from a snapshot of the form. The tab's m_loading, m_saving,
 * m_saved and m_problem decide what refresh shows around the form.
 */
#include "user/tabs/serviceconfig/SecurityTab.h"
#include "kit/controls/HeldButton.h"
#include "kit/ShownText.h"

#include "core/RequestScope.h"
#include "core/Session.h"
#include "core/Timers.h"
#include "core/paths/ServicePaths.h"
#include "kit/controls/Label.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/PGButton.h"
#include "kit/frames/Card.h"
#include "kit/frames/TabScroll.h"
#include "user/tabs/serviceconfig/SFControls.h"
#include "user/tabs/serviceconfig/SFScanCard.h"

#include <QAbstractButton>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <limits>

namespace {

// Dims and disables a part of the editor that does not apply.
void setActive(QWidget* w, bool on)
{
    // Disabling the parent also disables its children, while a child that was disabled by its own
    // call stays so when the parent comes back. Nested parts can therefore be set independently.
    w->setEnabled(on);
    if (on) {
        // Qt deletes the installed effect when it is replaced by null, so nothing is left to free
        // here.
        w->setGraphicsEffect(nullptr);
    } else if (!w->graphicsEffect()) {
        // Created just when there is none yet, because refresh calls this over and over with the
        // same state.
        auto* e = new QGraphicsOpacityEffect(w);
        e->setOpacity(0.5);
        w->setGraphicsEffect(e);
    }
}

QWidget* switchRow(const QString& label, SFSwitch* sw)
{
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(Label::plain(label, PGFont::system(12), Theme::text(), nullptr));
    h->addStretch(1);
    ShownText::setAccessibleName(sw, label); // the switch is named by the row's text
    h->addWidget(sw);
    return w;
}

// The first string of each pair is the value that goes into the form, the second is what the user
// reads. refresh compares the mode with "off", so that value has to stay the same in both places.
QList<PGSegmented::Option> modeOptions()
{
    return {{QStringLiteral("off"), QStringLiteral("Off")},
            {QStringLiteral("block"), QStringLiteral("Block listed")},
            {QStringLiteral("allow"), QStringLiteral("Allow only")}};
}

QWidget* modeRow(PGSegmented* seg)
{
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(Label::plain(QStringLiteral("Mode"), PGFont::system(12), Theme::text(), nullptr));
    h->addStretch(1);
    h->addWidget(seg);
    return w;
}

// One HTTP method as a toggle chip.
class MethodChip : public HeldButton {
public:
    explicit MethodChip(const QString& method, QWidget* parent = nullptr) : HeldButton(parent)
    {
        setText(method);
        ShownText::setAccessibleName(this, method);
        // A click must not flip the chip by itself: it goes to toggleMethod, and the chip changes
        // when refresh calls setOn with the state of the form.
        setCheckable(false);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setFont(PGFont::system(10, QFont::Medium));
    }
    void setOn(bool on)
    {
        m_on = on;
        // The state is otherwise told by colour alone, so it is put into words for screen readers.
        ShownText::setAccessibleDescription(this, on ? QStringLiteral("allowed") : QStringLiteral("not marked"));
        update();
    }
    bool isOn() const { return m_on; }
    // Seven pixels on either side of the text, and a fixed height of 22.
    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(text()) + 14, 22}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Moved in by half a pixel, so that the one-pixel outline falls on whole pixels and stays
        // sharp.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (m_on) {
            p.setPen(QPen(Theme::alpha(Theme::ok(), 0.35), 1));
            p.setBrush(Theme::alpha(Theme::ok(), 0.12));
        } else {
            p.setPen(QPen(hasFocus() ? Theme::borderStrong() : Theme::border(), 1));
            p.setBrush(Qt::NoBrush);
        }
        p.drawRoundedRect(r, 5, 5);
        p.setPen(m_on ? Theme::ok() : Theme::muted());
        p.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    bool m_on = false;
};

// The frame of the IP list editor.
class ListFrame : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Theme::border(), 1));
        p.setBrush(Theme::canvas());
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
};

} // namespace

// The session is stored before build runs, because build calls api() to make the scan card. It
// must not be null.
SecurityTab::SecurityTab(const TabContext& context, Session* session, QWidget* parent)
    : TabView(context, session, parent), m_sessionObj(session), m_loadScope(new RequestScope(this))
{
    build();
    refresh();
}

const API& SecurityTab::api() const { return m_sessionObj->api(); }

// Runs on every show and not just the first, so the settings are fetched again when the user comes
// back to the tab.
void SecurityTab::showEvent(QShowEvent* event)
{
    TabView::showEvent(event);
    load();
}

// Creates the widgets once, with placeholder values; refresh fills them in from the form. Which
// container a widget sits in matters, as refresh hides or dims whole containers.
void SecurityTab::build()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new TabScroll(this);
    outer->addWidget(m_scroll);

    m_spinner = new SFSpinner;
    m_scroll->addWidget(m_spinner);
    m_stateText = Label::plain(QString(), PGFont::system(12), Theme::muted(), nullptr);
    m_stateText->setWordWrap(true);
    m_scroll->addWidget(m_stateText);

    m_editor = new QWidget;
    auto* ed = new QVBoxLayout(m_editor);
    ed->setContentsMargins(0, 0, 0, 0);
    ed->setSpacing(12);

    // Master switch.
    auto* master = new Card(std::nullopt, 14);
    auto* mh = new QHBoxLayout;
    mh->setSpacing(10);
    mh->addWidget(new SFHead(QStringLiteral("shield"), QStringLiteral("Edge Protection"),
                             QStringLiteral("Apply WAF rules at the reverse proxy in front of this service. Off by default."),
                             Theme::ok()),
                  1);
    // The switch only asks: setFlag changes the form, and the refresh that follows moves the
    // switch.
    m_enabled = new SFSwitch(false, [this](bool on) { setFlag(SecurityForm::Flag::Enabled, on); });
    ShownText::setAccessibleName(m_enabled, QStringLiteral("Edge Protection"));
    mh->addWidget(m_enabled);
    master->body()->addLayout(mh);
    ed->addWidget(master);

    // Search engines.
    auto* seo = new Card(std::nullopt, 14);
    auto* sh = new QHBoxLayout;
    sh->setSpacing(10);
    auto* col = new QVBoxLayout;
    col->setSpacing(3);
    col->addWidget(new SFHead(QStringLiteral("eye.slash"), QStringLiteral("Hide from search engines"), std::nullopt, Theme::info()));
    // The two-string arg call fills %1 and %2 in one pass and leaves %3 open, so the result is a
    // template that the calls below fill with a text each.
    const QString mono = QStringLiteral("<span style=\"font-family:'%1'; font-size:10.5px; color:%2;\">%3</span>")
                             .arg(PGFont::mono(10.5).family().toHtmlEscaped(), Theme::text().name());
    auto* explain = new Label(
        QStringLiteral("Adds ") + mono.arg(QStringLiteral("X-Robots-Tag: noindex"))
        + QStringLiteral(" to the bremlo service URL (") + mono.arg((QStringLiteral("*.") + serviceDomain()).toHtmlEscaped())
        + QStringLiteral(") only — your custom domain stays indexable. Ideal for staging / to avoid duplicate content. "
                         "Applies even if Edge Protection is off."));
    explain->setTextFormat(Qt::RichText); // fixed texts only
    explain->setFont(PGFont::system(11));
    Theme::setTextColor(explain, Theme::muted());
    explain->setWordWrap(true);
    explain->setContentsMargins(35, 0, 0, 0);
    col->addWidget(explain);
    sh->addLayout(col, 1);
    m_noindex = new SFSwitch(false, [this](bool on) { setFlag(SecurityForm::Flag::Noindex, on); });
    ShownText::setAccessibleName(m_noindex, QStringLiteral("Hide from search engines"));
    sh->addWidget(m_noindex, 0, Qt::AlignTop);
    seo->body()->addLayout(sh);
    ed->addWidget(seo);

    // Holds the cards that depend on the master switch and are dimmed together when it is off. The
    // search engine card stays outside, as it applies either way, and so do the problem banner and
    // the save row, or switching protection off could not be saved.
    m_sections = new QWidget;
    auto* secs = new QVBoxLayout(m_sections);
    secs->setContentsMargins(0, 0, 0, 0);
    secs->setSpacing(12);

    // Rate limiting.
    auto* rate = new SFSection(QStringLiteral("gauge.with.dots.needle.33percent"), QStringLiteral("Rate limiting"),
                               QStringLiteral("Throttle requests per client IP — blunts DDoS & brute-force."), Theme::warn());
    m_rate = new SFSwitch(false, [this](bool on) { setFlag(SecurityForm::Flag::RateLimit, on); });
    rate->body()->addWidget(switchRow(QStringLiteral("Enabled"), m_rate));
    // Holds the two numbers without the switch above it, which has to stay usable to turn rate
    // limiting on again. The mode rows of the next two cards are kept apart from their fields for
    // the same reason.
    m_rateFields = new QWidget;
    auto* rf = new QHBoxLayout(m_rateFields);
    rf->setContentsMargins(0, 0, 0, 0);
    rf->setSpacing(10);
    const qint64 big = std::numeric_limits<qint64>::max();
    m_rpm = new SFIntInput(60, 1, big);
    // Acts on a committed number and not on each keystroke, since setNumber ends in a refresh.
    connect(m_rpm, &SFIntInput::committed, this, [this](qint64 v) { setNumber(SecurityForm::Number::Rpm, v); });
    m_burst = new SFIntInput(20, 1, big);
    connect(m_burst, &SFIntInput::committed, this, [this](qint64 v) { setNumber(SecurityForm::Number::Burst, v); });
    rf->addWidget(new SFField(QStringLiteral("Requests / min"), m_rpm), 1);
    rf->addWidget(new SFField(QStringLiteral("Burst"), m_burst), 1);
    rate->body()->addWidget(m_rateFields);
    secs->addWidget(rate);

    // Countries.
    auto* geo = new SFSection(QStringLiteral("globe"), QStringLiteral("Country blocking"),
                              QStringLiteral("Allow or deny traffic by country (ISO codes, e.g. RU, CN)."), Theme::info());
    m_geoBanner = new SFBanner(QStringLiteral("GeoIP database not configured on the server yet — rules are saved but "
                                              "won't enforce until it's set up."),
                               Theme::warn(), QStringLiteral("exclamationmark.triangle.fill"));
    geo->body()->addWidget(m_geoBanner);
    m_geoMode = new SFSegment(modeOptions(), QStringLiteral("off"));
    connect(m_geoMode, &PGSegmented::picked, this,
            [this](const QVariant& v) { setMode(SecurityForm::Mode::Geo, v.toString()); });
    geo->body()->addWidget(modeRow(m_geoMode));
    m_countries = new SFInput(QStringLiteral("RU, CN, KP"), true);
    // Set before refresh gives the field its first text.
    m_countries->setTooLong(FieldText::TooLong::Replace);
    connect(m_countries, &QLineEdit::textEdited, this, [this] { setCountriesText(m_countries->value()); });
    m_countriesField = new SFField(QStringLiteral("Countries (comma-separated ISO-2)"), m_countries);
    geo->body()->addWidget(m_countriesField);
    secs->addWidget(geo);

    // IP addresses.
    auto* ip = new SFSection(QStringLiteral("point.3.connected.trianglepath.dotted"), QStringLiteral("IP allow / deny"),
                             QStringLiteral("Block specific IPs/CIDRs, or allow only a set."), QColor(167, 139, 250));
    m_ipMode = new SFSegment(modeOptions(), QStringLiteral("off"));
    connect(m_ipMode, &PGSegmented::picked, this,
            [this](const QVariant& v) { setMode(SecurityForm::Mode::Ip, v.toString()); });
    ip->body()->addWidget(modeRow(m_ipMode));
    auto* frame = new ListFrame;
    auto* fl = new QVBoxLayout(frame);
    fl->setContentsMargins(4, 4, 4, 4);
    m_ips = new SFCodeEditor;
    m_ips->setMono(true);
    m_ips->setFixedHeight(62);
    connect(m_ips, &PGTextArea::textEdited, this, [this](const QString& t) { setIpText(t); });
    fl->addWidget(m_ips);
    // The editor's 62 pixels plus margins of 4 above and below; a change to one needs the other.
    frame->setFixedHeight(70);
    m_ipField = new SFField(QStringLiteral("IPs / CIDRs (one per line)"), frame);
    m_ipField->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    ip->body()->addWidget(m_ipField);
    secs->addWidget(ip);

    // Hardening.
    auto* hard = new SFSection(QStringLiteral("ant"), QStringLiteral("Hardening"),
                               QStringLiteral("Block bad bots, restrict methods, add security headers."), Theme::bad());
    m_bots = new SFSwitch(false, [this](bool on) { setFlag(SecurityForm::Flag::BadBots, on); });
    hard->body()->addWidget(switchRow(QStringLiteral("Block bad bots & scanners"), m_bots));
    m_headers = new SFSwitch(false, [this](bool on) { setFlag(SecurityForm::Flag::Headers, on); });
    hard->body()->addWidget(switchRow(QStringLiteral("Security headers (HSTS, nosniff…)"), m_headers));
    auto* caption = new Label(QStringLiteral("<b>ALLOWED HTTP METHODS </b>(none = all)"));
    caption->setTextFormat(Qt::RichText); // fixed text
    QFont cf = PGFont::system(9.5);
    cf.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    caption->setFont(cf);
    Theme::setTextColor(caption, Theme::faint());
    hard->body()->addWidget(caption);
    auto* chips = new QHBoxLayout;
    chips->setSpacing(5);
    for (const QString& m : SecurityForm::methods()) {
        auto* chip = new MethodChip(m);
        // The method name is captured by value, as the loop reference is gone by the time of a
        // click.
        connect(chip, &QAbstractButton::clicked, this, [this, m] { toggleMethod(m); });
        // refresh casts the entries of this list back to MethodChip, so nothing else may be added
        // to it.
        m_chips.append(chip);
        chips->addWidget(chip);
    }
    chips->addStretch(1);
    hard->body()->addLayout(chips);
    secs->addWidget(hard);
    ed->addWidget(m_sections);

    m_problemBanner = new SFBanner(QString(), Theme::bad(), QStringLiteral("exclamationmark.triangle.fill"));
    ed->addWidget(m_problemBanner);

    auto* saveRow = new QHBoxLayout;
    saveRow->setSpacing(10);
    saveRow->addStretch(1);
    m_savedMark = Label::plain(QStringLiteral("✓ Saved & applied"), PGFont::system(11.5), Theme::ok(), nullptr);
    saveRow->addWidget(m_savedMark);
    // The doubled ampersand stands for a plain one; a single one would mark a keyboard shortcut in
    // Qt button text.
    m_save = new PGButton(QStringLiteral("Save && Apply"), PGButton::Kind::Lime, [this] { save(); });
    m_save->setSymbol(QStringLiteral("shield"));
    saveRow->addWidget(m_save);
    ed->addLayout(saveRow);
    m_scroll->addWidget(m_editor);

    // Sits outside the editor and is not touched by refresh, so it stays on the page when the
    // settings fail to load.
    m_scan = new SFScanCard(api(), ctx.ref.path());
    m_scroll->addWidget(m_scan);
    m_scroll->column()->addStretch(1);
}

// Copies the form and the status flags into the widgets and never the other way round. The page is
// in one of three states: spinner while loading, a message when there is no form, or else the
// editor.
void SecurityTab::refresh()
{
    m_spinner->setVisible(m_loading);
    const bool has = f.p.has_value();
    m_stateText->setVisible(!m_loading && !has);
    // The message of the failed load, or a general one when none was recorded.
    m_stateText->setText(m_problem.value_or(QStringLiteral("Failed to load protection settings.")));
    m_editor->setVisible(!m_loading && has);
    if (!has)
        return;

    m_enabled->setOn(f.flag(SecurityForm::Flag::Enabled));
    m_noindex->setOn(f.flag(SecurityForm::Flag::Noindex));
    // Dims the sections without changing what they hold, so their settings are still there when
    // protection is switched on again.
    setActive(m_sections, f.flag(SecurityForm::Flag::Enabled));
    m_rate->setOn(f.flag(SecurityForm::Flag::RateLimit));
    setActive(m_rateFields, f.flag(SecurityForm::Flag::RateLimit));
    // A field being typed in is left alone. Otherwise a refresh from elsewhere, such as a load
    // that finishes, would replace a half-typed number with the one in the form.
    if (!m_rpm->hasFocus())
        m_rpm->setValue(f.number(SecurityForm::Number::Rpm));
    if (!m_burst->hasFocus())
        m_burst->setValue(f.number(SecurityForm::Number::Burst));
    // Warns about the server's setup and so does not depend on the chosen mode.
    m_geoBanner->setVisible(!f.geoConfigured);
    m_geoMode->setValue(f.mode(SecurityForm::Mode::Geo));
    setActive(m_countriesField, f.mode(SecurityForm::Mode::Geo) != QLatin1String("off"));
    m_countries->setValue(f.countriesText);
    m_ipMode->setValue(f.mode(SecurityForm::Mode::Ip));
    setActive(m_ipField, f.mode(SecurityForm::Mode::Ip) != QLatin1String("off"));
    // Written just when it differs, since setting the text again would disturb the caret while the
    // user works in the list.
    if (m_ips->toPlainText() != f.ipText)
        m_ips->setText(f.ipText);
    m_bots->setOn(f.flag(SecurityForm::Flag::BadBots));
    m_headers->setOn(f.flag(SecurityForm::Flag::Headers));
    // The chip's text is also its key in the form, so the label cannot be reworded by itself.
    for (QAbstractButton* b : m_chips)
        static_cast<MethodChip*>(b)->setOn(f.methodOn(b->text()));
    if (m_problem)
        m_problemBanner->setText(*m_problem);
    m_problemBanner->setVisible(m_problem.has_value());
    m_savedMark->setVisible(m_saved);
    m_save->setBusy(m_saving);
    m_save->setEnabled(!m_saving);
}

void SecurityTab::load()
{
    // Reset before the new request takes its owner, as the tab may be shown again while an earlier
    // load is still under way. A cancelled result then returns below without touching any state.
    m_loadScope->reset();
    api().getAside<SFProtectionResponse>(ServicePaths::protection(ctx.ref.path()), m_loadScope->owner(),
                                          [this](const Result<SFProtectionResponse>& r) {
                                              if (r.isCancelled())
                                                  return;
                                              if (r.ok()) {
                                                  f.adopt(r.value().protection);
                                                  // A reply that does not say counts as not
                                                  // configured, which brings up the GeoIP banner.
                                                  f.geoConfigured = r.value().geoConfigured.value_or(false);
                                              } else {
                                                  // The form is left as it was. If an earlier load
                                                  // filled it, the editor stays with this text in its
                                                  // banner; if not, the text takes the editor's place.
                                                  m_problem = SFNet::text(r.error(), QStringLiteral("failed"));
                                              }
                                              m_loading = false;
                                              // Comes before the signal, so that listeners find
                                              // the widgets up to date.
                                              refresh();
                                              emit loadFinished();
                                          }, ErrorRule::ServiceConfig);
}

// The setters from here to toggleMethod share one pattern: change the form, then refresh, which
// also updates the parts that depend on the value. Turning RateLimit off, for example, dims the
// two number fields.
void SecurityTab::setFlag(SecurityForm::Flag flag, bool on)
{
    f.setFlag(flag, on);
    refresh();
}

void SecurityTab::setMode(SecurityForm::Mode mode, const QString& value)
{
    f.setMode(mode, value);
    refresh();
}

void SecurityTab::setNumber(SecurityForm::Number number, qint64 value)
{
    f.setNumber(number, value);
    refresh();
}

void SecurityTab::toggleMethod(const QString& method)
{
    f.toggleMethod(method);
    refresh();
}

// No refresh here, nor in setIpText: the field already shows what was typed, and writing it back
// at each keystroke would get in the way.
void SecurityTab::setCountriesText(const QString& text) { f.countriesText = text; }

QLineEdit* SecurityTab::countriesInput() const { return m_countries; }
void SecurityTab::setIpText(const QString& text) { f.ipText = text; }

// Sends the form as it is now and stays usable meanwhile. The outcome arrives in the callback,
// which shows either the saved mark or the problem and then emits saveFinished.
void SecurityTab::save()
{
    // Needs a loaded form, and one save runs at a time even if called from somewhere other than
    // the disabled button.
    if (!f.p || m_saving)
        return;
    // A copy, because the user can go on editing until the reply comes. It travels with the body
    // into the callback, so applySaved learns what was sent and not what the form holds by then.
    const SFProtection snapshot = *f.p;
    const QJsonObject body = f.body(snapshot);
    m_saving = true;
    // The outcome of an earlier save is cleared first, so an old error or saved mark does not
    // stand beside the busy button.
    m_problem.reset();
    m_saved = false;
    refresh();
    const ApiPath path = ServicePaths::protection(ctx.ref.path());
    QPointer<SecurityTab> self(this);
    // The save finishes even when the tab goes away.
    api().call<HttpReply>(path, QStringLiteral("PUT"), body, m_sessionObj, [self, snapshot, body, path](const HttpResult& r) {
        // The request belongs to the session, so the callback can run after the tab is gone.
        if (!self)
            return;
        // Success needs both an accepted request and a body that decodes; a reply that cannot be
        // read takes the error branch below.
        Result<SFProtectionResponse> reply =
            r.ok() ? API::decodeBody<SFProtectionResponse>(path, r.value().body, true) : Result<SFProtectionResponse>(r.error());
        if (reply.ok()) {
            self->f.applySaved(reply.value(), snapshot, body);
            self->m_saved = true;
            // Takes the saved mark down again after savedMs.
            Timers::current()->after(savedMs, self, [self] {
                if (!self)
                    return;
                self->m_saved = false;
                self->refresh();
            });
        } else {
            // The form is not touched, so the user's edits are kept and can be saved again.
            self->m_problem = SFNet::text(reply.error(), QStringLiteral("Failed to save"));
        }
        // Cleared on both branches and before refresh, which otherwise would leave the button busy
        // and disabled.
        self->m_saving = false;
        self->refresh();
        emit self->saveFinished();
    }, ErrorRule::ServiceConfig);
}
