// Answers a modal box or dialog from inside the test while the code under
// test waits in the box's own loop. The wait is bounded: when nothing that
// matches appears in time, whatever modal window is open is closed, so the
// loop returns and the test fails instead of hanging.
#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

class TModalAnswer {
public:
    TModalAnswer(std::function<bool(QWidget*)> matches, std::function<void(QWidget*)> answer)
        : Matches(std::move(matches)),
          Answer(std::move(answer)) {
        Timer.setInterval(10);
        QObject::connect(&Timer, &QTimer::timeout, [this] { Poll(); });
        Timer.start();
    }
    ~TModalAnswer() { Timer.stop(); }

    bool Answered() const { return Done; }
    bool TimedOut() const { return GaveUp; }

private:
    void Poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!Done && modal && modal->isVisible() && Matches(modal)) {
            Done = true;
            AnsweredWindow = modal;
            Answer(modal);
        }
        // Once answered, the watch ends when the answered window has closed.
        if (Done && (!AnsweredWindow || !AnsweredWindow->isVisible())) {
            Timer.stop();
            return;
        }
        if (Deadline.hasExpired()) {
            Timer.stop();
            GaveUp = true;
            ADD_FAILURE() << (Done ? "the answered window stayed open" : "no matching modal window was shown");
            if (QWidget* open = QApplication::activeModalWidget())
                open->close();
        }
    }

    std::function<bool(QWidget*)> Matches;
    std::function<void(QWidget*)> Answer;
    QTimer Timer;
    QDeadlineTimer Deadline{10000};
    QPointer<QWidget> AnsweredWindow;
    bool Done = false;
    bool GaveUp = false;
};

template <class T>
bool IsA(QWidget* widget) {
    return qobject_cast<T*>(widget) != nullptr;
}

// Lets the event loop run until the condition holds, for at most the bound;
// returns whether it holds. For effects that Qt delivers later (a click
// animated for the eye, a folder read in the background), never for speed.
inline bool WaitUntil(const std::function<bool()>& condition, int boundMilliseconds = 5000) {
    QDeadlineTimer deadline(boundMilliseconds);
    while (!condition()) {
        if (deadline.hasExpired())
            return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}
