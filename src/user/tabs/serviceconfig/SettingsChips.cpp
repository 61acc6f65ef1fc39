/*
 * Draws a grid of small summary chips and fills them from the settings form. The constructor
 * creates the frames, icons and titles and stores each chip's value label and dot in m_chips.
 * refresh() then writes the texts and dot colours by position, so the title table, m_chips and the
 * array in refresh() must keep the same order. The model is const here: the chips display settings
 * and never change them.
 */
#include "user/tabs/serviceconfig/SettingsChips.h"

#include "core/serviceconfig/SettingsModel.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/ElideLabel.h"
#include "kit/controls/Label.h"
#include "kit/feedback/ColorDot.h"
#include "kit/frames/RoundedFrame.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Fixes the corner, fill and border arguments in one place, so every chip looks the same.
class ChipFrame : public RoundedFrame {
public:
    explicit ChipFrame(QWidget* parent = nullptr) : RoundedFrame(7, Theme::surface(), Theme::border(), parent) {}
};

} // namespace

SettingsChips::SettingsChips(const SettingsModel* model, QWidget* parent) : QWidget(parent), m(model)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    const QList<std::pair<QString, QString>> chips{
        {QStringLiteral("paperplane"), QStringLiteral("Auto Deploy")},
        {QStringLiteral("arrow.triangle.pull"), QStringLiteral("PR Previews")},
        {QStringLiteral("globe"), QStringLiteral("Region")},
        {QStringLiteral("heart.text.square"), QStringLiteral("Health Check")},
        {QStringLiteral("shippingbox"), QStringLiteral("Registry")},
    };
    for (int i = 0; i < chips.size(); ++i) {
        auto* frame = new ChipFrame;
        // The name is made from the title, as in "chip-Region", so renaming a chip also changes
        // the name it can be found by.
        frame->setObjectName(QStringLiteral("chip-") + chips.at(i).second);
        auto* h = new QHBoxLayout(frame);
        h->setContentsMargins(8, 8, 8, 8);
        h->setSpacing(8);
        auto* icon = new Label;
        icon->setPixmap(Icons::pixmap(chips.at(i).first, Theme::muted(), 12, 2.0));
        icon->setFixedWidth(16);
        icon->setAlignment(Qt::AlignCenter);
        h->addWidget(icon);
        auto* col = new QVBoxLayout;
        col->setSpacing(1);
        col->addWidget(Label::plain(chips.at(i).second, PGFont::system(10), Theme::faint(), nullptr));
        auto* valueRow = new QHBoxLayout;
        valueRow->setSpacing(4);
        // Eliding in the middle keeps both the start and the end of a long path or address
        // readable.
        auto* value = new ElideLabel(Qt::ElideMiddle);
        value->setBaseFont(PGFont::system(11.5, QFont::Medium));
        Theme::setTextColor(value, Theme::text());
        // A small minimum lets the layout squeeze the label, so a long value is shortened instead
        // of widening the whole grid.
        value->setMinimumWidth(10);
        valueRow->addWidget(value, 1);
        auto* dot = new ColorDot(5, QColor());
        valueRow->addWidget(dot, 0, Qt::AlignVCenter);
        col->addLayout(valueRow);
        h->addLayout(col, 1);
        // Fills rows of three: index 2 lands in row 0, column 2, and index 4 in row 1, column 1.
        grid->addWidget(frame, i / 3, i % 3);
        m_chips.append({value, dot});
    }
    // Equal stretch keeps the columns sharing spare width evenly, whatever the length of their
    // values.
    for (int c = 0; c < 3; ++c)
        grid->setColumnStretch(c, 1);
}

void SettingsChips::refresh()
{
    const SettingsForm& f = m->form();
    const auto enabled = [](bool on) { return on ? QStringLiteral("Enabled") : QStringLiteral("Disabled"); };
    // The dot has three states: no value hides it, true gives the ok colour and false the faint
    // one.
    struct Shown {
        QString value;
        std::optional<bool> dot;
    };
    // Entries follow the order of the constructor's title table. A chip added there needs an entry
    // here, and the size 5 and the loop bound below must grow with it.
    const Shown shown[5] = {
        {enabled(f.autoDeploy), f.autoDeploy},
        {enabled(f.prPreview), f.prPreview},
        {f.regionText(m->context().node), std::nullopt},
        {f.hcPath.isEmpty() ? QStringLiteral("none") : f.hcPath, !f.hcPath.isEmpty()},
        {f.regUrl.isEmpty() ? QStringLiteral("none") : f.regUrl, !f.regUrl.isEmpty()},
    };
    for (int i = 0; i < 5; ++i) {
        m_chips.at(i).value->setFullText(shown[i].value);
        ColorDot* dot = m_chips.at(i).dot;
        dot->setVisible(shown[i].dot.has_value());
        dot->setColor(shown[i].dot.value_or(false) ? Theme::ok() : Theme::faint());
    }
}
