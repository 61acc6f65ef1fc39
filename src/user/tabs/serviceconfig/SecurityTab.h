/*
 * Declares a tab that keeps one SecurityForm value and the widgets that edit it. The setters take
 * a flag, mode or number identifier plus the new value, so one method serves a whole group of
 * controls. The form, the progress flags and the problem text are private, and outside code reads
 * them through getters. Two signals tell listeners that a load or a save has finished.
 */
#pragma once

#include "core/serviceconfig/SFNet.h"
#include "core/serviceconfig/SecurityForm.h"
#include "user/drawer/TabView.h"

#include <QList>
#include <QPointer>

class API;
class PGBanner;
class PGButton;
class PGSegmented;
class PGTextArea;
class QAbstractButton;
class Label;
class RequestScope;
class SFInput;
class SFIntInput;
class QLineEdit;
class SFScanCard;
class SFSwitch;
class TabScroll;

// The Security tab of a service: its edge protection rules as one record,
// edited in place and written back with one PUT, and the image scan card.
class SecurityTab : public TabView {
    Q_OBJECT
public:
    // The platform's public service domain, named in the search-engine text.
    static QString serviceDomain() { return QStringLiteral("bremlo.app"); }
    static constexpr int savedMs = 2500;

    SecurityTab(const TabContext& ctx, Session* session, QWidget* parent = nullptr);

    // Returns a reference to the tab's own form, not a copy: a caller that keeps it sees later
    // edits and must not use it after the tab is gone.
    const SecurityForm& form() const { return f; }
    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }
    bool isSaved() const { return m_saved; }
    std::optional<QString> problem() const { return m_problem; }

    // The controls' actions (tests use them like the user would).
    void load();
    void save();
    void setFlag(SecurityForm::Flag flag, bool on);
    void setMode(SecurityForm::Mode mode, const QString& value);
    void setNumber(SecurityForm::Number number, qint64 value);
    void toggleMethod(const QString& method);
    void setCountriesText(const QString& text);
    void setIpText(const QString& text);

    QWidget* editor() const { return m_editor; }
    QWidget* sections() const { return m_sections; }
    PGButton* saveButton() const { return m_save; }
    Label* savedMark() const { return m_savedMark; }
    PGBanner* geoBanner() const { return m_geoBanner; }
    Label* stateText() const { return m_stateText; }
    // Not inline like its neighbours: SFInput is only forward-declared here, and handing one out
    // as a QLineEdit needs its full definition.
    QLineEdit* countriesInput() const;

signals:
    void loadFinished();
    void saveFinished();

protected:
    void showEvent(QShowEvent* event) override;

private:
    const API& api() const;
    void build();
    void refresh();

    SecurityForm f;
    // True by default, so the tab counts as loading before any form has arrived, rather than as
    // showing an empty one.
    bool m_loading = true;
    bool m_saving = false;
    bool m_saved = false;
    std::optional<QString> m_problem;
    // QPointer becomes null by itself when the session object is destroyed, so test it before each
    // use.
    QPointer<Session> m_sessionObj;
    // Has no default value, unlike the widget pointers below, so the constructor must set it
    // before anything reads it.
    RequestScope* m_loadScope;

    TabScroll* m_scroll = nullptr;
    QWidget* m_spinner = nullptr;
    Label* m_stateText = nullptr;
    QWidget* m_editor = nullptr;
    QWidget* m_sections = nullptr;
    SFSwitch* m_enabled = nullptr;
    SFSwitch* m_noindex = nullptr;
    SFSwitch* m_rate = nullptr;
    QWidget* m_rateFields = nullptr;
    SFIntInput* m_rpm = nullptr;
    SFIntInput* m_burst = nullptr;
    PGBanner* m_geoBanner = nullptr;
    PGSegmented* m_geoMode = nullptr;
    QWidget* m_countriesField = nullptr;
    SFInput* m_countries = nullptr;
    PGSegmented* m_ipMode = nullptr;
    QWidget* m_ipField = nullptr;
    PGTextArea* m_ips = nullptr;
    SFSwitch* m_bots = nullptr;
    SFSwitch* m_headers = nullptr;
    QList<QAbstractButton*> m_chips;
    PGBanner* m_problemBanner = nullptr;
    Label* m_savedMark = nullptr;
    PGButton* m_save = nullptr;
    SFScanCard* m_scan = nullptr;
};
