/*
 * Shows a fixed-width panel with a title and a sentence naming the workspace, and runs the close
 * callback when Escape is pressed. The constructor builds the labels and the layout that sizeHint
 * later measures.
 */
#include "user/canvas/CreateMenuPlaceholder.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"

#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

CreateMenuPlaceholder::CreateMenuPlaceholder(const Workspace& workspace, QPointF at,
                                             std::function<void(const QString&, QPointF)> onCreated,
                                             std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), m_at(at), m_onCreated(std::move(onCreated)), m_onClose(std::move(onClose))
{
    // Key presses reach a widget only while it or a child has focus, so Escape handling depends on
    // this.
    setFocusPolicy(Qt::StrongFocus);
    auto* title = new QLabel(QStringLiteral("Create"), this);
    title->setTextFormat(Qt::PlainText);
    title->setFont(PGFont::system(13, QFont::DemiBold));
    auto* where = new QLabel(QStringLiteral("New services and databases of ") + workspace.name
                                 + QStringLiteral(" will appear here."),
                             this);
    where->setTextFormat(Qt::PlainText);
    where->setWordWrap(true);
    where->setFont(PGFont::system(12));
    QPalette pal = where->palette();
    pal.setColor(QPalette::WindowText, Theme::muted());
    where->setPalette(pal);

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 14, 16, 16);
    col->setSpacing(6);
    col->addWidget(title);
    col->addWidget(where);
    setFixedWidth(Width);
}

// The height depends on how the sentence wraps, so it is asked for at the fixed width; a longer
// workspace name can make the panel taller.
QSize CreateMenuPlaceholder::sizeHint() const { return QSize(Width, layout()->heightForWidth(Width)); }

void CreateMenuPlaceholder::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        if (m_onClose)
            m_onClose();
        e->accept();
        return;
    }
    // Other keys, and Escape with a modifier, get QWidget's default handling, which leaves them
    // for the parent.
    QWidget::keyPressEvent(e);
}
