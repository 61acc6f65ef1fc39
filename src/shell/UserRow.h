#pragma once

#include <QWidget>

class ElideLabel;

// The user line of the account box: the avatar with its initial and status
// dot, the name and the e-mail, and a trailing control (the inbox bell). A
// click emits clicked(); a secondary click emits menuRequested().
class UserRow : public QWidget {
    Q_OBJECT
public:
    explicit UserRow(QWidget* parent = nullptr);

    void setUser(const QString& name, const QString& email, const QString& initial);
    void setTrailing(QWidget* trailing);
    // Kept highlighted (the Account pane is shown).
    void setCurrent(bool current);

    QString name() const;
    QString email() const;
    QString initial() const;
    bool isHighlighted() const { return m_hover || m_current; }

signals:
    void clicked();
    void menuRequested(const QPoint& globalPos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    class Avatar;
    Avatar* m_avatar = nullptr;
    ElideLabel* m_name = nullptr;
    ElideLabel* m_email = nullptr;
    QWidget* m_trailingSlot = nullptr;
    bool m_hover = false;
    bool m_current = false;
    bool m_pressed = false;
};
