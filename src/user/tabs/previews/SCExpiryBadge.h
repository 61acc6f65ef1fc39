#pragma once

#include "user/tabs/previews/PreviewsModel.h"

#include <QDateTime>
#include <QWidget>

// The "Deleted in 5h 12m" badge of a preview row. It reads the app clock
// when built and again every 60 s (through the timer seam), so the countdown
// moves without the tab reloading anything.
class SCExpiryBadge : public QWidget {
    Q_OBJECT
public:
    static constexpr int RedrawMs = 60000;

    // `expiresAt` must parse (PreviewsModel::expiry gives a value).
    SCExpiryBadge(const QString& expiresAt, QWidget* parent = nullptr);

    PreviewsModel::Expiry shown() const { return m_shown; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void tick();
    void redraw();

    QString m_expiresAt;
    PreviewsModel::Expiry m_shown;
};
