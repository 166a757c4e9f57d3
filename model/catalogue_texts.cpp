// The catalogue's literals: the licence, the country names and the named texts. They are not
// compiled into the programs: the native tool catalogue_blob writes them out, the build
// compresses them with szddpack, and the catalogue expands them at start (catalogue.cpp).
#include "model/catalogue_texts.h"

// The licence as one array: the compiler joins the adjacent literals into a single string, so
// where a piece ends carries no meaning. The spaces at the start or end of each piece are the only
// thing keeping words apart, and a piece that loses one runs two words together. Each line ends in
// "\r\n", the Windows line break, and an empty "\r\n" piece makes the blank line between clauses.
// The last sentence has no break after it. Quotation marks are written as \" escapes. Any
// character from 0x80 up is read as Windows-1252, and at start one the ANSI code page cannot show
// becomes "*".
const char kLicence[] =
    "PHONEMOSSEL END-USER LICENCE AGREEMENT\r\n"
    "\r\n"
    "Please read this agreement carefully before you install PhoneMossel. By choosing \"Yes\" "
    "below you accept every term of this agreement on behalf of yourself and of any "
    "organisation for which you install the software. If you do not accept these terms, "
    "choose \"No\"; the installation will then end and nothing will be copied to your computer.\r\n"
    "\r\n"
    "1. DEFINITIONS. \"Software\" means the PhoneMossel telephone-number finder, its help file,"
    " its help contents, its uninstaller, the shared NetMossel search extension and any "
    "updates that DodazuVoze supplies for them. \"Publisher\" means DodazuVoze, the maker of "
    "the Mossels family of search tools. \"You\" means the person or organisation that installs"
    " or uses the Software.\r\n"
    "\r\n"
    "2. GRANT OF LICENCE. The Publisher grants you a personal, non-exclusive and non-"
    "transferable licence to install the Software on computers that you own or control and to"
    " use it to look up telephone numbers, addresses and related listings for your own "
    "private or internal business purposes. You may make one copy of the installer for backup"
    " purposes, provided that the copy carries every notice found in the original.\r\n"
    "\r\n"
    "3. RESTRICTIONS. You may not rent, lease, lend, sell, sublicense or otherwise distribute"
    " the Software, nor offer it as a hosted service to others. You may not modify, "
    "translate, decompile, disassemble or reverse engineer the Software, except to the extent"
    " that the law applicable to you expressly permits such activity notwithstanding this "
    "limitation. You may not remove or alter any notice of ownership, trademark or copyright "
    "that appears in the Software or in its documentation.\r\n"
    "\r\n"
    "4. DIRECTORY DATA. The Software retrieves listings from public directories and from "
    "services operated by third parties. The Publisher does not own, compile or check these "
    "listings and cannot promise that any number, name or address is current, complete or "
    "correct. Listings may be withdrawn, changed or restricted by their owners at any time "
    "and without notice. You agree to use directory data only for lawful purposes, to respect"
    " the wishes of people who have asked not to be contacted, and to obey every law on "
    "privacy, marketing calls and unsolicited messages that applies to you. You may not use "
    "the Software to build, copy or resell a directory, to harvest listings in bulk, or to "
    "harass any person.\r\n"
    "\r\n"
    "5. INTERNET CONNECTION. The Software connects to the Internet to answer your searches "
    "and to look for updates. It uses the proxy settings that you enter during installation "
    "or that your web browser already holds. Charges made by your telephone company or "
    "Internet provider for these connections are your own responsibility. The Software sends "
    "the text of each search to the directory service that answers it; it does not send the "
    "contents of your files or of your address book.\r\n"
    "\r\n"
    "6. REGISTRATION AND MAILING LISTS. The installer asks for your name, company, e-mail "
    "address, zip code and country so that the Publisher can register your copy and offer "
    "support. Subscribing to a mailing list is optional; you may leave every list unticked "
    "and the Software will work in exactly the same way. You may unsubscribe at any time by "
    "following the instructions at the end of each message. The Publisher will not sell your "
    "registration details to anyone.\r\n"
    "\r\n"
    "7. UPDATES. The Publisher may from time to time offer updates that correct faults, add "
    "directories or change features. Updates are covered by this agreement unless they come "
    "with an agreement of their own, in which case that agreement applies to them. The "
    "Publisher is not obliged to provide updates or support of any kind.\r\n"
    "\r\n"
    "8. OWNERSHIP. The Software is licensed, not sold. The Publisher and its suppliers keep "
    "all title, copyright and other intellectual property rights in the Software and in every"
    " copy of it. The Software is protected by copyright laws and international treaties. All"
    " rights that this agreement does not expressly grant to you are reserved by the "
    "Publisher.\r\n"
    "\r\n"
    "9. NO WARRANTY. THE SOFTWARE AND ALL DIRECTORY DATA ARE PROVIDED \"AS IS\" AND \"AS "
    "AVAILABLE\", WITHOUT WARRANTY OF ANY KIND. TO THE FULLEST EXTENT PERMITTED BY LAW, THE "
    "PUBLISHER AND ITS SUPPLIERS DISCLAIM ALL WARRANTIES, WHETHER EXPRESS OR IMPLIED, "
    "INCLUDING ANY IMPLIED WARRANTIES OF MERCHANTABILITY, FITNESS FOR A PARTICULAR PURPOSE, "
    "ACCURACY, QUIET ENJOYMENT AND NON-INFRINGEMENT. THE PUBLISHER DOES NOT WARRANT THAT THE "
    "SOFTWARE WILL MEET YOUR REQUIREMENTS, THAT IT WILL RUN WITHOUT INTERRUPTION OR ERROR, OR"
    " THAT ANY DIRECTORY SERVICE WILL REMAIN AVAILABLE. THE WHOLE RISK AS TO THE QUALITY AND "
    "PERFORMANCE OF THE SOFTWARE AND OF THE RESULTS IT GIVES LIES WITH YOU.\r\n"
    "\r\n"
    "10. LIMITATION OF LIABILITY. TO THE FULLEST EXTENT PERMITTED BY LAW, IN NO EVENT SHALL "
    "THE PUBLISHER OR ITS SUPPLIERS BE LIABLE FOR ANY SPECIAL, INCIDENTAL, INDIRECT OR "
    "CONSEQUENTIAL DAMAGES WHATSOEVER, INCLUDING DAMAGES FOR LOSS OF PROFITS, LOSS OF DATA, "
    "BUSINESS INTERRUPTION OR ANY OTHER PECUNIARY LOSS, ARISING OUT OF THE USE OF OR "
    "INABILITY TO USE THE SOFTWARE, EVEN IF THE PUBLISHER HAS BEEN ADVISED OF THE POSSIBILITY"
    " OF SUCH DAMAGES. IN ANY CASE THE PUBLISHER'S ENTIRE LIABILITY SHALL BE LIMITED TO THE "
    "AMOUNT THAT YOU ACTUALLY PAID FOR THE SOFTWARE.\r\n"
    "\r\n"
    "11. TERMINATION. This licence lasts until it is terminated. It ends automatically if you"
    " fail to comply with any of its terms. You may end it at any time by removing the "
    "Software with its uninstaller and destroying every copy of the installer in your "
    "possession. The sections on ownership, warranty and liability survive termination.\r\n"
    "\r\n"
    "12. EXPORT. You agree not to export or re-export the Software in breach of the export "
    "laws and regulations that apply to you or to the Publisher.\r\n"
    "\r\n"
    "13. GENERAL. This agreement is the entire agreement between you and the Publisher about "
    "the Software and replaces every earlier statement, proposal or understanding about it. "
    "If a court holds any part of this agreement to be unenforceable, that part shall be "
    "enforced to the greatest extent permitted and the rest of the agreement shall remain in "
    "full force. A failure to enforce any term is not a waiver of that term.\r\n"
    "\r\n"
    "14. SUPPORT. Help with installing and using the Software is available from the help file"
    " that the Software installs and from the Publisher's support service. The Publisher will"
    " make reasonable efforts to answer questions about the current version of the Software, "
    "but does not promise any particular response time.\r\n"
    "\r\n"
    "15. THIRD-PARTY SERVICES. Some directory services that the Software consults are run by "
    "other companies under terms of their own. Where such a service asks you to accept its "
    "terms before it answers, your use of that service is governed by those terms and not by "
    "this agreement.\r\n"
    "\r\n"
    "16. CHILDREN. The Software is not intended for use by children under the age of thirteen"
    " without the supervision of a parent or guardian.\r\n"
    "\r\n"
    "17. GOVERNING LAW. This agreement is governed by the laws of the country in which you "
    "acquired the Software, without regard to its rules on conflicts of law.\r\n"
    "\r\n"
    "Should you have any question about this agreement, please write to DodazuVoze Customer "
    "Support. Choose \"Yes\" to accept the agreement and continue, or \"No\" to cancel the "
    "installation.\r\n"
    "PhoneMossel is a trademark of DodazuVoze. All rights reserved.";

// The 236 country names, one plain English name per row, become rows 1 to 236 of the country table
// in exactly this order; row 0 is "Other". Nothing here sorts them, so an inserted name shifts
// every row after it. Because the bound is kCountryCount, a 237th initialiser will not compile,
// while a list one short compiles and leaves the last slot a null pointer. Adding or removing a
// country therefore means changing kCountryCount too. The comma after the last name is allowed and
// changes nothing.
const char* const kCountryNames[kCountryCount] = {
    "Afghanistan", "Albania", "Algeria", "American Samoa", "Andorra", "Angola", "Anguilla",
    "Antigua", "Argentina", "Armenia", "Aruba", "Ascension Island", "Australia",
    "Australian Antarctic Territory", "Austria", "Azerbaijan", "Bahamas", "Bahrain",
    "Bangladesh", "Barbados", "Barbuda", "Belarus", "Belgium", "Belize", "Benin", "Bermuda",
    "Bhutan", "Bolivia", "Bosnia and Herzegovina", "Botswana", "Brazil",
    "British Virgin Islands", "Brunei", "Bulgaria", "Burkina Faso", "Burundi", "Cambodia",
    "Cameroon", "Canada", "Cape Verde Islands", "Cayman Islands", "Central African Republic",
    "Chad", "Chile", "China", "Christmas Island", "Cocos-Keeling Islands", "Colombia",
    "Comoros", "Congo", "Cook Islands", "Costa Rica", "Croatia", "Cuba", "Cyprus",
    "Czech Republic", "Denmark", "Diego Garcia", "Djibouti", "Dominica", "Dominican Republic",
    "Ecuador", "Egypt", "El Salvador", "Equatorial Guinea", "Eritrea", "Estonia", "Ethiopia",
    "Faeroe Islands", "Falkland Islands", "Fiji Islands", "Finland", "France",
    "French Antilles", "French Guiana", "French Polynesia", "Gabon", "Gambia", "Georgia",
    "Germany", "Ghana", "Gibraltar", "Greece", "Greenland", "Grenada", "Guadeloupe", "Guam",
    "Guantanamo Bay", "Guatemala", "Guinea-Bissau", "Guinea", "Guyana", "Haiti", "Honduras",
    "Hong Kong", "Hungary", "Iceland", "India", "Indonesia", "Iran", "Iraq", "Ireland",
    "Israel", "Italy", "Ivory Coast", "Jamaica", "Japan", "Jordan", "Kazakhstan", "Kenya",
    "Kiribati Republic", "Korea (North)", "Korea (Republic of)", "Kuwait", "Kyrgyz Republic",
    "Laos", "Latvia", "Lebanon", "Lesotho", "Liberia", "Libya", "Liechtenstein", "Lithuania",
    "Luxembourg", "Macau", "Macedonia", "Madagascar", "Malawi", "Malaysia", "Maldives", "Mali",
    "Malta", "Marshall Islands", "Martinique", "Mauritania", "Mauritius", "Mayotte Island",
    "Mexico", "Micronesia", "Moldova", "Monaco", "Mongolia", "Montserrat", "Morocco",
    "Mozambique", "Myanmar", "Namibia", "Nauru", "Nepal", "Netherlands", "Netherlands Antilles",
    "Nevis", "New Caledonia", "New Zealand", "Nicaragua", "Niger", "Nigeria", "Niue",
    "Norfolk Island", "Norway", "Oman", "Pakistan", "Palau", "Panama", "Papua New Guinea",
    "Paraguay", "Peru", "Philippines", "Poland", "Portugal", "Puerto Rico", "Qatar",
    "Reunion Island", "Romania", "Rota Island", "Russia", "Rwanda", "Saint Lucia",
    "Saipan Island", "San Marino", "Sao Tome and Principe", "Saudi Arabia", "Senegal Republic",
    "Seychelle Islands", "Sierra Leone", "Singapore", "Slovakia", "Slovenia", "Solomon Islands",
    "Somalia", "South Africa", "Spain", "Sri Lanka", "St. Helena", "St. Kitts",
    "St. Pierre and Miquelon", "St. Vincent and the Grenadines", "Sudan", "Suriname",
    "Swaziland", "Sweden", "Switzerland", "Syria", "Taiwan, Republic of China", "Tajikistan",
    "Tanzania", "Thailand", "Tinian Island", "Togo", "Tokelau", "Tonga", "Trinidad and Tobago",
    "Tunisia", "Turkey", "Turkmenistan", "Turks and Caicos Islands", "Tuvalu", "Uganda",
    "Ukraine", "United Arab Emirates", "United Kingdom", "United States of America",
    "United States Virgin Islands", "Uruguay", "Uzbekistan", "Vanuatu", "Vatican City",
    "Venezuela", "Vietnam", "Wallis and Futuna Islands", "Western Samoa", "Yemen", "Yugoslavia",
    "Zaire", "Zambia", "Zimbabwe",
};

// Each CATALOGUE_TEXT line in the .inc expands here to its literal and a comma, and the entry name
// is dropped. The array is therefore the .inc's literals in file order. The position in this array
// is the only thing tying a literal to its entry, so the .inc must list entries in the order the
// catalogue is built. The macro is undefined right after the include so that another file can give
// CATALOGUE_TEXT a different meaning.
#define CATALOGUE_TEXT(entry, literal) literal,
// The size comes from the number of entries in the .inc, so adding a text needs no count edited by
// hand. Because catalogue_texts.h declares this array, kLicence, kCountryNames and kNamedTextCount
// extern, and that header is included above, these definitions get external linkage. Without the
// header, a const object at namespace scope would have internal linkage and other files could not
// link to it.
const char* const kNamedTextLiterals[] = {
#include "model/catalogue_texts.inc"
};
#undef CATALOGUE_TEXT
// The element count as total bytes over one pointer's bytes. An .inc of 120 entries gives 120
// whatever the pointer size, so the count always matches the array defined just above.
const int kNamedTextCount = sizeof kNamedTextLiterals / sizeof kNamedTextLiterals[0];
