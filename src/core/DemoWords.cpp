/*
 * Holds the fixed word lists that the demo soldiers and battalions are drawn from. Each function
 * builds its list on the first call and returns a reference that stays valid for the rest of the
 * run. Entries are picked by a random index bounded by the list's size, so adding, removing or
 * moving one changes what a given seed produces, and no list may be empty.
 */
#include "DemoWords.h"

namespace DemoWords {

// Each entry gives name, share, least and greatest service, and whether the army number starts
// with "JC-". The shares add up to 100 and so read as percentages, 16 of them for the "JC-" ranks,
// but only their proportion matters.
const QList<Rank>& ranks() {
    static const QList<Rank> list{
        {QStringLiteral("SEP"), 40, 1, 9, false},     {QStringLiteral("L/NK"), 10, 4, 10, false},
        {QStringLiteral("NK"), 14, 6, 14, false},     {QStringLiteral("HAV"), 20, 10, 22, false},
        {QStringLiteral("NB SUB"), 9, 18, 26, true},  {QStringLiteral("SUB"), 5, 22, 28, true},
        {QStringLiteral("SUB MAJ"), 2, 26, 32, true},
    };
    return list;
}

// Combined freely with the surnames: 49 by 30 gives 1,470 full names, so a large roster repeats
// them and only the army number tells soldiers apart.
const QStringList& firstNames() {
    static const QStringList list{
        "RAMESH",    "SURESH",    "MAHESH",   "RAJESH",  "SUNIL",    "ANIL",     "VIJAY",
        "AJAY",      "SANJAY",    "MANOJ",    "DEEPAK",  "ARUN",     "VINOD",    "PRADEEP",
        "RAKESH",    "MUKESH",    "DINESH",   "SANDEEP", "KULDEEP",  "GURPREET", "HARPREET",
        "JASWINDER", "BALWINDER", "RAJENDRA", "SATISH",  "PRAKASH",  "MOHAN",    "GOPAL",
        "KRISHNA",   "MURUGAN",   "SENTHIL",  "RAVI",    "KIRAN",    "SHIVA",    "BHUPENDER",
        "YOGESH",    "NARESH",    "HARISH",   "LAKHAN",  "PAWAN",    "TENZING",  "BIKRAM",
        "PEMA",      "THOMAS",    "ABDUL",    "SALIM",   "JOGINDER", "SURENDER", "ANTONY",
    };
    return list;
}

const QStringList& surnames() {
    static const QStringList list{
        "SINGH",   "KUMAR",   "YADAV",  "RAWAT", "NEGI",   "BISHT",  "THAPA",  "GURUNG",
        "PATIL",   "JADHAV",  "SHINDE", "REDDY", "NAIR",   "PILLAI", "SHARMA", "VERMA",
        "CHAUHAN", "RATHORE", "MEENA",  "GILL",  "SANDHU", "DAS",    "MISHRA", "PANDEY",
        "TIWARI",  "TOMAR",   "PAWAR",  "KHAN",  "LAMA",   "CHAND",
    };
    return list;
}

// Picked with equal chance for each soldier, so companies come out at about the same size.
const QStringList& companies() {
    static const QStringList list{"A COY", "B COY", "C COY", "D COY", "HQ COY", "SP COY"};
    return list;
}

// The entries must differ from one another: battalion names are unique only because each regiment
// takes a different number in each round over this list.
const QStringList& regiments() {
    static const QStringList list{
        "MADRAS", "GARHWAL RIF", "JAT",   "SIKH LI", "KUMAON", "RAJPUT",  "PUNJAB",
        "DOGRA",  "MARATHA LI",  "BIHAR", "MAHAR",   "ASSAM",  "RAJ RIF", "JAK RIF",
    };
    return list;
}

// Used only for soldiers with at least one loan.
const QStringList& loanNotes() {
    static const QStringList list{
        "Haan, har mahine kisht time pe bhar raha hun",
        "Ghar banane ka loan hai, salary se kat raha hai",
        "Bahan ki shaadi ka loan hai, thoda mushkil ho raha hai",
        "Gaadi ka loan hai, chuka paunga",
        "Khet ke liye liya tha, abhi do saal baaki hain",
        "Nahi, kisht bharna mushkil ho raha hai",
    };
    return list;
}

// Used only from two SIMs on, which is why the texts explain a second one.
const QStringList& simPurposes() {
    static const QStringList list{
        "Ek ghar walon ke liye, ek doston ke liye",
        "Ek office ke kaam ke liye, ek ghar ke liye",
        "Gaon mein network nahi aata, isliye doosra sim",
        "Internet ke liye alag sim rakha hai",
    };
    return list;
}

// About half of the examinations take one; the others store an empty text.
const QStringList& suggestions() {
    static const QStringList list{
        "Chutti time pe mil jaye to achha rahega",
        "Sab theek hai",
        "Khana aur achha ho sakta hai",
        "Parivar se baat karne ke liye zyada samay mile",
        "Games aur sports ka samay badhaya jaye",
        "Koi suggestion nahi",
        "Barrack mein pankhe theek karwaye jaye",
    };
    return list;
}

}  // namespace DemoWords
