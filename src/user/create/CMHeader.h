#pragma once

#include <QWidget>

#include <functional>

class CMBackButton;
class Label;

// The first line of every page but the main one: Back, an optional icon and
// the title, on the raised colour with a hairline along the bottom.
class CMHeader : public QWidget {
    Q_OBJECT
public:
    CMHeader(const QString& title, std::function<void()> back, QWidget* icon = nullptr, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const;
    CMBackButton* backButton() const { return m_back; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    CMBackButton* m_back;
    Label* m_title;
};
