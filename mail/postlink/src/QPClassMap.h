// Message classes between the system and the client, and the command-queue
// kind of a received workflow message.
#pragma once

#include <string>

// The class a sent message gets: "QP.MESSAGE.MAIL" without a type, a task
// class "QP.MESSAGE.TASK.<type>" for a workflow type ("KORVANE"), else the
// type itself. The launcher's build makes no tasks.
std::string sendClassFor(const char* messageType);
bool isTaskClass(const std::string& messageClass);
// The type a reader sees: the class from "IPM.KORVANE" (or "IPC.KORVANE")
// on, or the whole class.
std::string messageTypeOf(const std::string& messageClass);
// 1 graph, 2 work item, 3 status, 255 not queued. Upper-cases the class.
int getQueueKindFromClass(std::string& messageClass);
// A QuillPost address in the system's form ("ZQP:U@D" becomes "D.U",
// "ZQP:U" becomes "U"); other texts stay as they are.
std::string normalizeQPAddress(const std::string& address);
