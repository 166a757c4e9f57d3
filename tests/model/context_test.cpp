/*
 * Tests for SetupContext, built from a product descriptor table plus a display name and a product
 * name. Each test builds descriptors with fillProductTable, constructs a context, sometimes
 * changes its public selected array, and then calls the free accessor functions. Those calls
 * report the names, the filled product records, the selection count, the longest allowed install
 * path and the disk space needed. Answers that depend on the selection follow the array as it
 * stands at the time of the call.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "model/catalogue.h"
#include "model/context.h"
#include "tests/common/folders.h"
#include "support/text.h"

namespace {

// Gets one fully filled descriptor by letting fillProductTable write into a one-entry table and
// returning a copy of its only entry.
ProductDescriptor filledDescriptor() {
    ProductDescriptor table[1];
    fillProductTable(table);
    return table[0];
}

}  // namespace

// No context is global: two live side by side each answer for their own products.
TEST(Context, TwoContextsAnswerEachForItsOwn) {
    ProductDescriptor phone = filledDescriptor();
    // Both entries start as copies of the same descriptor; only the second is renamed below, so
    // any difference between the two contexts' answers comes from those four names.
    ProductDescriptor news[2] = {phone, phone};
    news[1].displayName = "NewsMossel";
    news[1].shortName = "News";
    news[1].productName = "NewsMossel";
    news[1].helpIndexFile = "NewsMosselIndexFile.gid";
    // The first context is given a pointer to the single descriptor and a count of 1; the two
    // trailing zero arguments are not checked by this test.
    SetupContext first(phone.displayName, phone.productName, &phone, 1, 0, 0);
    SetupContext second("Mossel family", "MosselFamily", news, 2, 0, 0);
    // Products start selected, so clearing the first of the two leaves a count of 1, matching the
    // second row's expected selection.
    second.selected[0] = 0;
    const struct {
        const SetupContext& context;
        const char* displayName;
        const char* productName;
        unsigned index;
        const char* shortName;
        const char* productAt;
        unsigned selected;
        // The maximum path is 243 for the first context and 235 for the second, so the limit
        // depends on the context's own names and products.
        unsigned maximumPath;
    } cases[] = {
        {first, "PhoneMossel", "PhoneMossel", 0, "Phone", "PhoneMossel", 1, 243},
        {second, "Mossel family", "MosselFamily", 1, "News", "NewsMossel", 1, 235},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(contextDisplayName(c.context), c.displayName);
        EXPECT_STREQ(contextProductName(c.context), c.productName);
        EXPECT_STREQ(productDisplayName(c.context, c.index), c.productAt);
        EXPECT_STREQ(productShortName(c.context, c.index), c.shortName);
        EXPECT_STREQ(productNameAt(c.context, c.index), c.productAt);
        EXPECT_EQ(selectedProductCount(c.context), c.selected);
        // maximumInstallPathLength takes a pointer, unlike the other accessors, so that it can
        // also be asked with no context at all, as below.
        EXPECT_EQ(maximumInstallPathLength(&c.context), c.maximumPath);
    }
    // Without a context the compiled-in table's names count.
    EXPECT_EQ(maximumInstallPathLength(nullptr), 243u);
}

// Checks that construction copies the descriptor into a ProductRecord, marks the product selected,
// and resolves two paths against the running machine's folders.
TEST(Context, ConstructionFillsRecordsAndPaths) {
    ProductDescriptor table[1] = {filledDescriptor()};
    {
        // The inner block ends the context's life while the table it was given is still in scope.
        SetupContext context("PhoneMossel", "PhoneMossel", table, 1, 0xCE8EE7, 0xEFD7FF);
        EXPECT_EQ(context.productCount, 1u);
        EXPECT_EQ(context.selected[0], 1);
        // The expected paths are built from the same systemDirectory and windowsDirectory helpers,
        // because the real folders differ from machine to machine.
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
        EXPECT_STREQ(r.version, "1.0.0.0");
        EXPECT_STREQ(r.publisher, "DodazuVoze");

        EXPECT_STREQ(contextDisplayName(context), "PhoneMossel");
        EXPECT_STREQ(contextProductName(context), "PhoneMossel");
        EXPECT_STREQ(productDisplayName(context, 0), "PhoneMossel");
        EXPECT_STREQ(productShortName(context, 0), "Phone");
        EXPECT_STREQ(productNameAt(context, 0), "PhoneMossel");
    }
}

// With one product selected, requiredSpace gives 768000 when the flag is true and 1536000 when it
// is false.
TEST(Context, RequiredSpaceForBothFlags) {
    ProductDescriptor table[1] = {filledDescriptor()};
    SetupContext context("PhoneMossel", "PhoneMossel", table, 1, 0, 0);
    EXPECT_EQ(requiredSpace(context, true), 768000.0);
    EXPECT_EQ(requiredSpace(context, false), 1536000.0);
    EXPECT_EQ(selectedProductCount(context), 1u);
    context.selected[0] = 0;
    EXPECT_EQ(selectedProductCount(context), 0u);
    // With nothing selected, the false flag's total drops to 0, while the true flag's total stays
    // at 768000 because it does not follow the selection.
    EXPECT_EQ(requiredSpace(context, false), 0.0);
    EXPECT_EQ(requiredSpace(context, true), 768000.0);  // temporary space counts every product
}
