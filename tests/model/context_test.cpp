#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "model/catalogue.h"
#include "model/context.h"
#include "tests/common/folders.h"
#include "support/text.h"

namespace {

ProductDescriptor filledDescriptor() {
    ProductDescriptor table[1];
    fillProductTable(table);
    return table[0];
}

}  // namespace

TEST(Context, DestructionLeavesNoDanglingCurrentContext) {
    ProductDescriptor d = filledDescriptor();
    {
        SetupContext context(d.displayName, d.productName, &d, 1, 0, 0);
        EXPECT_EQ(currentContext, &context);
    }
    EXPECT_EQ(currentContext, nullptr);
    EXPECT_STREQ(contextDisplayName(), "");
}

TEST(Context, AccessorsWithoutAContextAnswerEmpty) {
    currentContext = nullptr;
    EXPECT_STREQ(contextDisplayName(), "");
    EXPECT_STREQ(contextProductName(), "");
    EXPECT_STREQ(productDisplayName(0), "");
    EXPECT_STREQ(productShortName(0), "");
    EXPECT_STREQ(productNameAt(0), "");
    EXPECT_EQ(selectedProductCount(), 0u);
}

TEST(Context, ConstructionFillsRecordsAndPaths) {
    ProductDescriptor table[1] = {filledDescriptor()};
    {
        SetupContext context("PhoneMossel", "PhoneMossel", table, 1, 0xCE8EE7, 0xEFD7FF);
        EXPECT_EQ(currentContext, &context);
        EXPECT_EQ(context.productCount, 1u);
        EXPECT_EQ(context.selected[0], 1);
        EXPECT_EQ(context.backgroundWindow, nullptr);
        EXPECT_EQ(context.backgroundBitmap, nullptr);
        EXPECT_STREQ(context.errorText, "");
        EXPECT_EQ(std::string(context.shellExtensionPath), systemDirectory() + "\\NetMossel.dll");

        const ProductRecord& r = context.products[0];
        EXPECT_STREQ(r.displayName, "PhoneMossel");
        EXPECT_STREQ(r.shortName, "Phone");
        EXPECT_STREQ(r.productName, "PhoneMossel");
        EXPECT_STREQ(r.exeFile, "PhoneMossel.exe");
        EXPECT_STREQ(r.helpFile, "PhoneMossel.hlp");
        EXPECT_STREQ(r.helpContentsFile, "PhoneMossel.cnt");
        EXPECT_STREQ(r.helpIndexFile, "PhoneMossel.gid");
        EXPECT_EQ(std::string(r.uninstallerPath), windowsDirectory() + "\\PhoneMosselUninstall.exe");
        EXPECT_STREQ(r.findMenuText, "&Phone Numbers...");
        EXPECT_STREQ(r.forMenuText, "For &Phone Numbers...");
        EXPECT_STREQ(r.findHelpText, "Find telephone numbers");
        EXPECT_EQ(r.installDir, nullptr);
        EXPECT_STREQ(r.version, "1.0.0.0");
        EXPECT_STREQ(r.publisher, "DodazuVoze");

        EXPECT_STREQ(contextDisplayName(), "PhoneMossel");
        EXPECT_STREQ(contextProductName(), "PhoneMossel");
        EXPECT_STREQ(productDisplayName(0), "PhoneMossel");
        EXPECT_STREQ(productShortName(0), "Phone");
        EXPECT_STREQ(productNameAt(0), "PhoneMossel");

        // The driver hands out installDir; destruction frees it.
        context.products[0].installDir = static_cast<char*>(heapAlloc(260));
    }
    currentContext = nullptr;
}

TEST(Context, RequiredSpaceForBothFlags) {
    ProductDescriptor table[1] = {filledDescriptor()};
    SetupContext context("PhoneMossel", "PhoneMossel", table, 1, 0, 0);
    EXPECT_EQ(requiredSpace(true), 768000.0);
    EXPECT_EQ(requiredSpace(false), 1536000.0);
    EXPECT_EQ(selectedProductCount(), 1u);
    context.selected[0] = 0;
    EXPECT_EQ(selectedProductCount(), 0u);
    EXPECT_EQ(requiredSpace(false), 0.0);
    EXPECT_EQ(requiredSpace(true), 768000.0);  // temporary space counts every product
    currentContext = nullptr;
}

TEST(Context, SetErrorExpandsAndCuts) {
    ProductDescriptor table[1] = {filledDescriptor()};
    SetupContext context("PhoneMossel", "PhoneMossel", table, 1, 0, 0);
    context.setError(txtCannotCopy.text(), "PhoneMossel.exe");
    EXPECT_STREQ(context.errorText, "Unable to copy PhoneMossel.exe");
    std::string huge(5000, 'x');
    context.setError("%1", huge.c_str());
    EXPECT_EQ(std::string(context.errorText), huge.substr(0, kErrorTextCapacity - 1));
    currentContext = nullptr;
}
