#pragma once
// Test double of Prompt: records every question and answers from a script.
#include "platform/Prompt.h"

#include <QColor>
#include <QDialog>
#include <QPoint>
#include <QPrinter>
#include <deque>
#include <functional>
#include <vector>

namespace rendal {

class ScriptedPrompt : public Prompt {
public:
    struct Message {
        QString text, caption;
        MsgIcon icon;
        MsgButtons buttons;
        MsgButton defaultButton = MsgButton::None;
    };
    std::vector<Message> messages;
    std::vector<QString> modalShown;  // objectName of every window shown modally

    // Answers used in order; when empty, a message is answered with its default
    // button where it names one (the user pressed Return), else with its first
    // of Yes, Ok (and the dialogs are cancelled).
    std::deque<MsgButton> answers;
    std::deque<QString> fileAnswers;    // open, save and folder choices
    std::vector<QString> savePresets;   // the file name each save dialog suggested
    std::vector<QString> choiceCaptions;  // the caption of every open, save and folder choice
    std::deque<QString> inputAnswers;   // lines; an absent answer cancels
    // Print dialogs: each answer is the PDF file the printer writes to; an
    // empty or absent answer cancels.
    std::deque<QString> printAnswers;
    // Colour dialogs: an absent answer cancels.
    std::deque<QColor> colorAnswers;
    // Pop-up menus: the index chosen; an absent answer dismisses the menu.
    std::deque<int> menuAnswers;
    std::vector<QStringList> menusShown;
    // Runs while a window is "shown modally"; its return value is the dialog's result.
    std::function<int(QDialog *)> onModal;

    using Prompt::message;
    MsgButton message(const QString &text, const QString &caption, MsgIcon icon, MsgButtons buttons,
                      MsgButton defaultButton) override
    {
        messages.push_back(
            {text, caption.isEmpty() ? QString::fromUtf8(ApplicationTitle) : caption, icon, buttons, defaultButton});
        if (!answers.empty()) {
            MsgButton a = answers.front();
            answers.pop_front();
            return a;
        }
        // As the real box: a default it does not offer is no answer.
        if (defaultButton != MsgButton::None && buttons.testFlag(defaultButton))
            return defaultButton;
        if (buttons.testFlag(MsgButton::Yes))
            return MsgButton::Yes;
        return MsgButton::Ok;
    }
    bool inputLine(const QString &, const QString &, QString &value) override
    {
        if (inputAnswers.empty())
            return false;
        value = inputAnswers.front();
        inputAnswers.pop_front();
        return true;
    }
    QString openFileName(const QString &caption, const QString &, const QString &) override
    {
        choiceCaptions.push_back(caption);
        return nextFile();
    }
    QString saveFileName(const QString &caption, const QString &, const QString &, const QString &suggested) override
    {
        choiceCaptions.push_back(caption);
        savePresets.push_back(suggested);
        return nextFile();
    }
    QString folderName(const QString &caption, const QString &) override
    {
        choiceCaptions.push_back(caption);
        return nextFile();
    }
    int showModal(QDialog *dialog) override
    {
        modalShown.push_back(dialog->objectName());
        return onModal ? onModal(dialog) : QDialog::Rejected;
    }

    bool printDialog(QPrinter &printer) override
    {
        const QString file = take(printAnswers, QString());
        if (file.isEmpty())
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        return true;
    }
    bool chooseColor(QColor &colour) override
    {
        const QColor c = take(colorAnswers, QColor());
        if (!c.isValid())
            return false;
        colour = c;
        return true;
    }
    int popupMenu(const QStringList &entries, const QPoint &) override
    {
        menusShown.push_back(entries);
        return take(menuAnswers, -1);
    }

    QString lastText() const { return messages.empty() ? QString() : messages.back().text; }
    QStringList texts() const
    {
        QStringList t;
        for (const auto &m : messages)
            t << m.text;
        return t;
    }

private:
    template <typename T>
    static T take(std::deque<T> &answers, T none)
    {
        if (answers.empty())
            return none;
        T a = answers.front();
        answers.pop_front();
        return a;
    }
    QString nextFile()
    {
        if (fileAnswers.empty())
            return QString();
        QString f = fileAnswers.front();
        fileAnswers.pop_front();
        return f;
    }
};

} // namespace rendal
