// The strings both programs word alike. Each program adds its own wording of the modes New and
// Open (200, 201) and of the record-lock messages (325-327).
#pragma once

#include <array>

#include "platform.h"

inline constexpr std::array<STRINGDEF, 44> SharedStrings = {{
    {202, "Read"},
    {206, "About!"},
    {209, "Topic "},
    {210, "Bulletin "},
    {211, "Mail "},
    {212, "Address "},
    {314, "Enter your user ID and password."},
    {316, "Are you sure you want to delete?"},
    {317, " WARNING "},
    {318, "Delete failed"},
    {319, "Must Enter a Title ID"},
    {320, "Save failed"},
    {321, "ReAlloc Failed"},
    {322, "Associative save failed"},
    {323, "LocalAlloc Failed"},
    {324, "LocalLock Failed"},
    {328, "Database not open"},
    {329, " ERROR!! "},
    {330, "End of file"},
    {331, "Must Enter a User ID"},
    {332, "Must Enter a User Name"},
    {333, "Selection Not Found"},
    {334, "DB Record Lock Failed"},
    {340, " CONFIRMATION "},
    {341, "New Pass Word Accepted"},
    {342, "New Pass Word Rejected"},
    {344, "Save Successful"},
    {346, "Database has been reindexed"},
    {347, "Address Required"},
    {349, "User:"},
    {350, "Can't find database files"},
    {351, "Send failed"},
    {352, "Send Successful"},
    {353, "Choose an item from the File menu."},
    {354, "Enter the information."},
    {355, "Update the information."},
    {356, "Read the information."},
    {357, "Choose an item from the list."},
    {358, "Invalid password."},
    {361, "Office Mail"},
    {362, "User ID already in use"},
    {380, "Database directory name too long: DBPath in WIN.INI may have at most 57 characters. Name a shorter path, or one relative to the directory the program starts in (DBPath=db/)."},
    {381, "Can't create database files"},
    {382, "Can't form database file names from DBPath"},
}};
