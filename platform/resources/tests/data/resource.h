// Ids of the test resource script.
#define IDS_HELLO 100
#define IDS_ESCAPES (IDS_HELLO + 1)
#define IDS_UNICODE (IDS_HELLO + 2)
#define IDS_EMPTY 104
// String tables hold sixteen ids to a block: 111 is 6 * 16 + 15, the last slot of its block, so
// 112 begins the next one.
#define IDS_LAST 111
#define IDS_NEXT 112
#define IDS_NOT_THERE 103

#define IDD_SMALL 9700
#define IDD_CONTROLS 9710
#define IDD_EXTENDED 9720
#define IDC_LABEL 1001
#define IDC_FIRST 1010

#define IDR_MAIN 200
#define ID_FILE_OPEN 0xE101
#define ID_APP_EXIT 0xE141
#define ID_HELP_INDEX 0xE142

#define IDI_DRAWN 300
#define IDI_FILE 301
#define IDB_DRAWN 310
#define IDB_FILE 311
#define IDR_INLINE 400
#define IDR_FILE 401
