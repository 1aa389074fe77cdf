// Ids of the address-book strip's resources in the designer's language
// library.
#pragma once

// The book file's setting (its key path) and the special entries' texts.
#define IDS_STRIP_BOOK_SETTING 12700
#define IDS_STRIP_BOOK_UNREADABLE 12701
#define IDS_STRIP_BOOK_NOT_SAVED 12702
#define IDS_STRIP_NEW_USER_LABEL 12730
#define IDS_STRIP_NEW_USER_BITMAP 12732
#define IDS_STRIP_ORIGINATOR_LABEL 10045
#define IDS_STRIP_ORIGINATOR_BITMAP 10053
#define IDS_STRIP_ITEM_FAILED 11710
#define IDS_STRIP_TITLE 12736
#define IDS_STRIP_DELETE_ITEMS 12744
#define IDS_STRIP_SPECIAL_STAYS 12765
