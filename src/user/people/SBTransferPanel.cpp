#include "user/people/SBTransferPanel.h"

#include "core/API.h"
#include "kit/frames/RoundedFrame.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "core/paths/PeoplePaths.h"

#include "kit/controls/Label.h"
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// The warning above the field: warn-tinted text on a warn-tinted box.
class WarningBox : public RoundedFrame {
public:
    explicit WarningBox(QWidget* parent)
        : RoundedFrame(8, Theme::alpha(Theme::warn(), 0.06), Theme::alpha(Theme::warn(), 0.2), parent)
    {
        auto* l = new QVBoxLayout(this);
        l->setContentsMargins(12, 10, 12, 10);
        auto* text = new Label(this);
        // Fixed text of our own, with one part in semibold.
        text->setTextFormat(Qt::RichText);
        text->setWordWrap(true);
        text->setFont(PGFont::system(12));
        Theme::setTextColor(text, Theme::alpha(Theme::warn(), 0.9));
        text->setText(QStringLiteral("The new owner gets this workspace and all its services, and "
                                     "<span style='font-weight:600'>you are removed from it</span>. Billing stays "
                                     "with you until they accept; after that, usage is billed to them."));
        l->addWidget(text);
    }
};

} // namespace

SBTransferPanel::SBTransferPanel(const Workspace& target, Session* session, std::function<void()> onClose,
                                 QWidget* parent)
    : SBUsernamePanel(target, session, std::move(onClose), closeDelayMs, parent)
{
    auto* content = new QWidget;
    auto* body = new QVBoxLayout(content);
    body->setContentsMargins(16, 16, 16, 16);
    body->setSpacing(8);
    body->addWidget(new WarningBox(content));
    body->addSpacing(10);
    addField(body, content, QStringLiteral("New owner's GitHub username"), Theme::alpha(Theme::warn(), 0.5));
    finish(content, QStringLiteral("Transfer ownership"), QStringLiteral("Send transfer"), QStringLiteral("arrow.right"),
           Theme::warn());
}

SBUsernamePanel::Request SBTransferPanel::request(const QString& name) const
{
    // The body of a 2xx is not read: the offer only starts the transfer.
    return {PeoplePaths::transfer(target().slug),
            QJsonObject{{QStringLiteral("githubUsername"), name}},
            QStringLiteral("Failed to start transfer"),
            [name](const HttpResult& r) -> Result<QString> {
                if (!r.ok())
                    return r.error();
                if (std::optional<APIError> err = API::check(r.value()))
                    return *err;
                return QStringLiteral("Transfer sent to @") + name
                       + QStringLiteral(". Billing stays with you until they accept.");
            }};
}
