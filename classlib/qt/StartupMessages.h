// While the window system starts, its messages are held back: when it
// cannot start (no display to show windows on), the program says so in one
// line and ends with exit code 1 instead of Qt's abort; when it starts, the
// held messages go out as usual. One object lives while the window system
// starts.
#pragma once

#include <QString>
#include <QtGlobal>

#include <string>
#include <tuple>
#include <vector>

class TStartupMessages {
public:
    explicit TStartupMessages(const char* program);
    ~TStartupMessages();
    TStartupMessages(const TStartupMessages&) = delete;
    TStartupMessages& operator=(const TStartupMessages&) = delete;

private:
    // A message's context, copied out of Qt's, which lives only for the call.
    struct TContext {
        std::string File, Function, Category;
        int Line;
        QMessageLogContext Context() const;
    };

    static void Hold(QtMsgType type, const QMessageLogContext& context, const QString& message);

    static inline TStartupMessages* Active = nullptr;
    std::string Program;
    QtMessageHandler Previous = nullptr;
    std::vector<std::tuple<QtMsgType, TContext, QString>> Held;
};
