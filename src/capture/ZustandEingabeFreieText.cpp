#include "capture/ZustandEingabeFreieText.h"

#include "context/AppContext.h"
#include "context/SettingsFiles.h"
#include "widgets/Checklist.h"
#include "platform/ui/Events.h"
#include "platform/IniFile.h"
#include "state/ProjectState.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>

namespace rendal {
namespace {

constexpr int SkyBlue = 15780518;
// A settings value is read back with at most 2047 characters.
constexpr int MaxFindingLength = 2047;

// The entry a list showed before the user chose "Freier Text" in it, to
// return to when no finding is given. The list's change signal tells of what
// the user and most of the program choose; an open and a fresh inspection set
// the lists with it blocked. So the entry is also read from the list itself
// whenever it is shown and whenever the user begins to act on it (a click, a
// key, the wheel): a choice never finds an entry of the project before.
class ShownEntry : public QObject {
public:
    ShownEntry(QComboBox *list, int freeText) : QObject(list), list_(list), freeText_(freeText), index_(list->currentIndex())
    {
        list->installEventFilter(this);
        // "Freier Text" itself is what the user is choosing, not the entry before.
        connect(list, &QComboBox::currentIndexChanged, this, [this](int index) {
            if (index != freeText_)
                index_ = index;
        });
    }
    int index() const { return index_; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::Wheel: index_ = list_->currentIndex(); break;
        default: break;
        }
        return false;
    }

private:
    QComboBox *list_;
    int freeText_;
    int index_;
};

} // namespace

TFreierTextForm::TFreierTextForm(AppContext &c) : FormBase(c, "FreierTextForm", QStringLiteral("Freier Text"))
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    LabeledEdit1 = named(new QLineEdit, "LabeledEdit1");
    LabeledEdit1->setMaxLength(MaxFindingLength);
    LabeledEdit1->setMinimumWidth(QFontMetrics(font()).averageCharWidth() * 60);
    auto *label = new QLabel(QStringLiteral("Freier Text"));
    label->setBuddy(LabeledEdit1);
    Button1 = named(new QPushButton, "Button1");
    Button1->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    Button1->setToolTip(QStringLiteral("Übernehmen"));
    Button1->setAccessibleName(QStringLiteral("Übernehmen"));
    Button1->setDefault(true);
    Button2 = named(new QPushButton, "Button2");
    Button2->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    Button2->setToolTip(QStringLiteral("Abbrechen"));
    Button2->setAccessibleName(QStringLiteral("Abbrechen"));
    Button2->setAutoDefault(false);
    // The window has neither a close box nor a caption on its cancel button:
    // Escape is told which button it presses.
    escapeButton = Button2;

    auto *grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0, 1, 3);
    grid->addWidget(LabeledEdit1, 1, 0);
    grid->addWidget(Button1, 1, 1);
    grid->addWidget(Button2, 1, 2);
    setTabOrder(LabeledEdit1, Button1);
    setTabOrder(Button1, Button2);
    setBackground(this, SkyBlue);  // with its caption, which reads black on it in every skin

    onPress(Button1, ctx.prompt, [this] { Button1Click(); });
    onPress(Button2, ctx.prompt, [this] { Button2Click(); });
}

void TFreierTextForm::Button1Click()
{
    const QString text = LabeledEdit1->text().trimmed();
    if (!text.isEmpty() && ctx.shared.project.freeTextTarget)
        ctx.shared.project.freeTextTarget->addItem(text);
    accept();
}

void TFreierTextForm::Button2Click()
{
    reject();
}

void TFreierTextForm::reject()
{
    LabeledEdit1->clear();
    FormBase::reject();
}

void TFreierTextForm::showEvent(QShowEvent *event)
{
    FormBase::showEvent(event);
    LabeledEdit1->setFocus();
}

void freeTextListChange(AppContext &ctx, QComboBox *list, int number, int previous)
{
    const FreeTextList &entry = freeTextLists().at(number - 1);
    ctx.shared.project.freeTextTarget = list;
    const int freeText = entry.freeTextIndex();
    if (list->currentIndex() != freeText)
        return;  // a finding of the list: only the choice itself

    TFreierTextForm *dialog = ctx.forms.FreierTextForm;
    const int countBefore = list->count();
    const bool accepted = dialog->showModalForm() == QDialog::Accepted;
    const QString text = dialog->LabeledEdit1->text().trimmed();
    dialog->LabeledEdit1->clear();  // the next list finds the edit empty
    if (!accepted || text.isEmpty() || list->count() == countBefore) {
        // Nothing to record: "Freier Text" itself is no finding.
        list->setCurrentIndex(previous == freeText ? -1 : previous);
        return;
    }
    list->setCurrentIndex(list->count() - 1);

    // Count by what the settings file holds, not by list positions: a list
    // that an opened project replaced may hold more or fewer entries.
    const QString section = freeTextSection(number);
    IniFile ini(userSettingsFile(ctx));
    const int stored = std::max(0, ini.readInteger(section, QStringLiteral("Anzahl"), 0));
    if (stored >= entry.maxStored()) {
        ctx.prompt.showMessage(
            QStringLiteral("Keine weitere Speicherung von Einträgen möglich. Wenden Sie sich an den Service"));
        return;
    }
    if (stored + 1 == entry.maxStored())
        ctx.prompt.showMessage(QStringLiteral("Max. noch 1 weiterer Eintrag möglich!"));
    // A damaged settings file is replaced only by saving the settings: the
    // finding stays in the list (and in the project), not in the file.
    if (ini.damaged())
        return;
    IniFile::Batch batch(ini);  // count and text reach the file together
    ini.writeInteger(section, QStringLiteral("Anzahl"), stored + 1);
    ini.writeString(section, QString::number(entry.firstKey + stored), text);
}

void connectFreeTextList(AppContext &ctx, QComboBox *list, int number)
{
    auto *shown = new ShownEntry(list, freeTextLists().at(number - 1).freeTextIndex());
    onSelect(list, ctx.prompt, [&ctx, list, number, shown] { freeTextListChange(ctx, list, number, shown->index()); });
}

} // namespace rendal
