// Resource ids of the base language library (code FC): the dialog templates
// with their controls, the icons and the bitmap. Programs ask for them by
// these numbers; the string ids are listed in the scripts themselves.
#pragma once

// "Accept WorkFlow": shown when a task has been moved to the task list.
#define IDD_ACCEPT_WORKFLOW 9700
#define IDC_ACCEPT_SHOW_AGAIN 9701
#define IDC_ACCEPT_MESSAGE 9702

// "Primary Workflow Machine": asks whether this machine takes workflow.
#define IDD_PRIMARY_MACHINE 9710
#define IDC_PRIMARY_USER 9711

// "User Workflow Properties": one user's primary-machine setting.
#define IDD_USER_PROPERTIES 9720
#define IDC_PROPERTIES_USER 9721
#define IDC_PROPERTIES_PRIMARY_YES 9722
#define IDC_PROPERTIES_PRIMARY_NO 9723

// "Machine Status": the users of this machine with and without workflow.
#define IDD_MACHINE_STATUS 9730
#define IDC_STATUS_WORKFLOW_USERS 9731
#define IDC_STATUS_OTHER_USERS 9732

// Icons (16 by 16). The product icon is the named group "WORKFLOW".
#define IDI_WORKITEM 10101
#define IDI_REPORT 10102
#define IDI_STATUS 10103
#define IDI_COMPLETED 10104
#define IDI_ATTACHMENT_UNSET 10105
#define IDI_FILE 10106
#define IDI_MAIL_USER 10107
#define IDI_DMS_DOCUMENT 18000
#define IDI_DMS_CHECKED_OUT 18001

// The picture of a step without a bitmap file of its own.
#define IDB_STEP 10108
