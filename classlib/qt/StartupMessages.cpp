/*
 * Diverts Qt's messages into a list from construction to destruction, then replays them in order
 * through the handler that was there before.
 */
#include "StartupMessages.h"

#include <cstdio>
#include <cstdlib>

TStartupMessages::TStartupMessages(const char* program) : Program(program) {
    // Set before the handler is installed, because Hold is static and reaches its object only
    // through Active.
    Active = this;
    Previous = qInstallMessageHandler(&Hold);
}

TStartupMessages::~TStartupMessages() {
    // The earlier handler must be back first, or qt_message_output would send each replayed
    // message into Hold again.
    qInstallMessageHandler(Previous);
    Active = nullptr;
    for (const auto& [type, context, message] : Held)
        qt_message_output(type, context.Context(), message);
}

QMessageLogContext TStartupMessages::TContext::Context() const {
    return QMessageLogContext(File.c_str(), Line, Function.c_str(), Category.c_str());
}

void TStartupMessages::Hold(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s: no display is available\n", Active->Program.c_str());
        std::fflush(stderr);
        // No destructors run here, so the messages held so far are dropped.
        std::_Exit(EXIT_FAILURE);
    }
    Active->Held.push_back({type,
                            {context.file ? context.file : "", context.function ? context.function : "",
                             context.category ? context.category : "", context.line},
                            message});
}
