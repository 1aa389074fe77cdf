// The workflow document in process: a new workflow's origin step, a save
// that fails keeps the document modified and says so, a read-only file is
// refused with its text, and what is saved opens again as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "CDrafterDoc.h"
#include "DrafterTestDesktop.h"
#include "support/xelanguage.h"
#include "user/msgboxlog.h"
#include "xebase/model/KvOrgStepData.h"
#include "xebase/model/KvRoot.h"

namespace {

// The designer's texts come from its language library, as in the program.
class DrafterDocTest : public DrafterTestDesktop {
 protected:
  void SetUp() override {
    DrafterTestDesktop::SetUp();
    useDesignerTexts();
  }
  size_t boxes() { return vlm::user::readMsgBoxLog().size(); }

};

TEST_F(DrafterDocTest, ANewWorkflowHasItsOriginStepWhereTheDesignerPutsIt) {
  CDrafterDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  ASSERT_NE(doc.getRoot(), nullptr);
  KvOrgStepData* origin = doc.getRoot()->getOrgStepData();
  ASSERT_NE(origin, nullptr);
  EXPECT_STREQ("Workflow", origin->getName());
  EXPECT_EQ(30, origin->getX());
  EXPECT_EQ(-150, origin->getY());
  EXPECT_EQ(setting("Velmora1.0\\Path\\Bmp"), std::string(origin->getBmpDir()));
  EXPECT_FALSE(doc.getRoot()->getOrgStepData()->getBmpFile().IsEmpty());
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(DrafterDocTest, SavedOpensAgainAndAFailedSaveKeepsTheChangeAndAnswersFalse) {
  std::string path = vlm::windowsPath(flows_ + "/first.wf");
  CDrafterDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  doc.getRoot()->getOrgStepData()->setName("Budget");
  doc.getRoot()->getOrgStepData()->setPosition(120, -480);
  doc.checkedOK = TRUE;
  doc.SetModifiedFlag(TRUE);
  EXPECT_FALSE(doc.checkedOK) << "a change asks for a new check";

  // A folder that does not exist: FLOWCORE tells the user, the change stays.
  size_t before = boxes();
  EXPECT_FALSE(doc.OnSaveDocument(vlm::windowsPath(dir_ + "/missing/first.wf").c_str()));
  EXPECT_TRUE(doc.IsModified());
  EXPECT_GT(boxes(), before);

  ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
  EXPECT_FALSE(doc.IsModified());

  CDrafterDoc again;
  ASSERT_TRUE(again.OnOpenDocument(path.c_str()));
  KvOrgStepData* origin = again.getRoot()->getOrgStepData();
  EXPECT_STREQ("Budget", origin->getName());
  EXPECT_EQ(120, origin->getX());
  EXPECT_EQ(-480, origin->getY());

  // Opening what is not there keeps the workflow shown.
  KvRoot* shown = again.getRoot();
  before = boxes();
  EXPECT_FALSE(again.OnOpenDocument(vlm::windowsPath(flows_ + "/none.wf").c_str()));
  EXPECT_EQ(shown, again.getRoot());
  EXPECT_EQ(boxes(), before + 1);
}

TEST_F(DrafterDocTest, AReadOnlyFileIsNotSavedAndTheUserIsTold) {
  std::string host = flows_ + "/locked.wf";
  std::string path = vlm::windowsPath(host);
  CDrafterDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
  ASSERT_EQ(0, ::chmod(host.c_str(), 0444));
  doc.SetModifiedFlag(TRUE);
  size_t before = boxes();
  EXPECT_FALSE(doc.OnSaveDocument(path.c_str()));
  EXPECT_TRUE(doc.IsModified());
  auto log = vlm::user::readMsgBoxLog();
  ASSERT_EQ(log.size(), before + 1);
  EXPECT_EQ(path + " is read-only. The workflow was not saved.", log.back().text);
}

TEST_F(DrafterDocTest, TheDefaultPathIsTheWorkflowFolderWithTheDocumentsFileName) {
  CDrafterDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  std::string folder = setting("Velmora1.0\\Path\\Workflow");
  EXPECT_EQ(folder + "\\", std::string(doc.getDefaultPath()));
  doc.SetPathName("C:\\elsewhere\\plan.wf", FALSE);
  EXPECT_EQ(folder + "\\plan.wf", std::string(doc.getDefaultPath()));
  RegDeleteKeyA(HKEY_CLASSES_ROOT, "Velmora1.0\\Path\\Workflow");
  EXPECT_EQ("C:\\elsewhere\\plan.wf", std::string(doc.getDefaultPath()));
}

}  // namespace
